// Picks the scene scale (the fraction of the window the camera views are drawn at) from measured frame
// work times: where frames run over budget, as on a software rasteriser, the 3D views get fewer pixels,
// and they get them back once frames have room again. Feed it one frame at a time; it never allocates.
#pragma once
#include <algorithm>
#include <array>

namespace platform {

class SceneScaleGovernor {
public:
    struct Config {
        double budgetSeconds = 1.0 / 60.0;
        float minScale = 0.5f;
        float step = 0.125f;
        double downAbove = 0.9; // 90th-percentile work above this share of the budget: one step down
        double upBelow = 0.55;  // below this share, for `upAfter` windows in a row: one step up
        int upAfter = 5;
        // Where it begins. Software rasterisers begin at the floor: starting at full size costs the
        // first few hundred frames of play at over budget before the scale has come down.
        float startScale = 1;
    };
    static constexpr int WINDOW = 60; // frames per decision

    SceneScaleGovernor() : SceneScaleGovernor(Config{}) {}
    explicit SceneScaleGovernor(Config config)
        : m_config(config), m_scale(std::clamp(config.startScale, config.minScale, 1.f)) {}

    // One frame's work time; returns the scale for the frames to come.
    float Update(double workSeconds);
    float scale() const { return m_scale; }

private:
    Config m_config;
    float m_scale = 1;
    std::array<double, WINDOW> m_times{};
    int m_count = 0;
    int m_roomyWindows = 0;
};

} // namespace platform
