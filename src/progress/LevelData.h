// A level as the track lays it out: its number, its length in segments and the ordered ring records.
// Designed levels are stored in exactly this form.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/math/Math.h"

namespace Snake {

// One ring placement along the track.
struct SDObstacleData {
    int32_t pi = 0;              // template index; -1 = the finish ring
    int32_t bh = 0;              // SDObstacle::Behavior value
    platform::Vector3 p{0};      // local position under the obstacle holder
    platform::Vector3 r{0};      // local Euler angles, degrees; the roll is z
    int32_t di = -1;             // diamond selector: -1 none, else slot di mod slot count

    void Reset() { di = -1; }
    void NoPickup() { di = -1; }
    void RandomPickup();
    bool HavePickup() const { return di >= 0; }
    int GetPickupIndex(int count) const { return di < 0 || count <= 0 ? -1 : di % count; }
};

struct SDLevelCfg {
    int32_t PipeLength = 0;
};

struct LevelData {
    int32_t ID = 0;
    int32_t PipeLength = 0; // segments of OBSTACLE_PER_SEGMENT rings
    std::vector<SDObstacleData> m_obstacles;

    int GetPickupCount() const;
};

// The most a level may hold, wherever it comes from (a level file, a designed level, a replay's layout):
// the checker and the loaders refuse more before anything is built. Generated levels stay far below
// (46 segments, 138 rings at the last level).
struct LevelLimits {
    static constexpr int32_t MAX_SEGMENTS = 200;
    static constexpr size_t MAX_RINGS = 1000;
    static constexpr size_t MAX_FILE_BYTES = 512 * 1024;

    // "segments" or "rings" when the level holds more than the game plays, else nothing.
    static const char* Problem(const LevelData& level) {
        if (level.PipeLength > MAX_SEGMENTS) return "segments";
        if (level.m_obstacles.size() > MAX_RINGS) return "rings";
        return nullptr;
    }
};

} // namespace Snake
