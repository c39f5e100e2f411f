// The ring catalogue as authored in assets/obstacles.json: per template its generator fields, its gaps
// (one diamond slot each), deadly arcs and swinging deadly blades. Solid arcs are what is left of the band.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace content {

struct GapDef {
    float at = 0;    // roll of the gap's centre, degrees
    float width = 0; // degrees
};

struct ArcDef {
    float from = 0, to = 0; // degrees, from < to; may run past 360
};

struct SwingDef {
    float centre = 0;    // roll of the blade's middle position
    float amplitude = 0; // degrees each way
    float width = 0;     // the blade's own arc, degrees
    float speed = 1;
    bool randomDir = false;
    ArcDef Sweep() const { return {centre - amplitude - width / 2, centre + amplitude + width / 2}; }
};

// The largest weight a template may carry.
inline constexpr float MAX_WEIGHT = 10000.f;

struct ObstacleDef {
    std::string name;
    float diff = 0;
    float weight = 10;
    int trapNumber = 0;
    float minRot = 0;
    std::vector<GapDef> gaps;
    std::vector<ArcDef> deadly;
    std::vector<SwingDef> swings;

    // The solid arcs: the band minus gaps, deadly arcs and blade sweeps.
    std::vector<ArcDef> SolidArcs() const;
};

struct CatalogueDef {
    ObstacleDef finish;
    std::vector<ObstacleDef> templates;
};

class ObstacleCatalogue {
public:
    // Parses and checks a catalogue; on failure returns nothing and says why in `error`.
    static std::optional<CatalogueDef> Parse(std::string_view json, std::string* error = nullptr);
    // assets/obstacles.json
    static std::optional<CatalogueDef> Load(std::string* error = nullptr);
};

} // namespace content
