// Checks a hand-made level file against the ring catalogue, the way `vorlix --check-level FILE` reports
// it: every problem, each with the ring record at fault, so a designer can fix them all in one pass.
#pragma once
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/ObstacleCatalogue.h"
#include "progress/LevelData.h"

namespace content {

struct LevelProblem {
    int record = -1; // index into m_obstacles; -1 for the level as a whole
    std::string what;
};

// How fast the snake can be when it meets the rings. Reachability is judged at the worst case: the
// fastest forward speed (top speed plus the full fever bonus) against the pivot's top spin.
struct LevelReach {
    float forwardSpeed = 15.f + 7.f; // world units per second
    float spinDegPerSec = 7.f * 57.29578f;
    float headHalfSpan = 6.f;  // degrees the head covers on each side of its centre at the wall
    float startZ = 10.f;       // where the snake waits, at roll 0
    float tubeSegment = 99.9f; // one track segment along z
};

class LevelCheck {
public:
    // Parses the text and checks it; `parsed` receives the level when the text holds a usable one.
    static std::vector<LevelProblem> CheckText(std::string_view text, const CatalogueDef& catalogue,
                                               Snake::LevelData* parsed = nullptr,
                                               const LevelReach& reach = {});
    // The checks behind CheckText once the record is read.
    static std::vector<LevelProblem> Check(const Snake::LevelData& level, const CatalogueDef& catalogue,
                                           const LevelReach& reach = {});
    // "FILE: m_obstacles[3]: what" or "FILE: what".
    static std::string Format(const std::string& file, const LevelProblem& problem);
    // A level file's text, read only when it is within the size a level may have; else `why` says why not.
    static std::optional<std::string> ReadLevelFile(const std::string& path, std::string& why);
    // `vorlix --check-level FILE`: prints every problem to `out`; 0 when clean, 1 otherwise.
    static int CheckFile(const std::string& path, std::FILE* out);
};

} // namespace content
