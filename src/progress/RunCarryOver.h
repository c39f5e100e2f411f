// What the game carries from one run to the next while the application lives: the running score, the
// record flag, the last layout built, the snake's last size, the gravity direction, the counts that
// pace the rating prompt and the ads, and whether the game scene was let in once. The current engine
// owns the one record, so it survives scene reloads, and a fresh engine (a test, a rebuilt app) starts
// from a fresh one.
#pragma once
#include <cstdint>
#include <optional>

#include "progress/LevelData.h"
#include "platform/core/Engine.h"
#include "platform/math/Math.h"

namespace Snake {

struct RunCarryOver {
    int32_t score = 0;
    bool isNewRecord = false;                    // the last lost run set a new best
    std::optional<LevelData> currentLevelData;   // kept so a retry of the same level replays its layout
    bool ratingOccasion = false;                 // a level was won: the next ready level may ask for a rating
    int oldSize = -1;                            // segments (head included) at the end of the last build
    platform::Vector3 modifiedGravity{0, -1, 0}; // toward the pipe wall under the snake
    int rateCount = 0;                           // rating occasions counted since the menus were made
    int interstitialsShown = 0;
    bool isGameLoaded = false; // the game scene has been let in once

    static RunCarryOver& Current() { return platform::Engine::Current().State<RunCarryOver>(); }
};

} // namespace Snake
