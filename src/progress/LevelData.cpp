/*
 * Gives a ring a random diamond selector and counts the rings whose selector is not negative.
 */
#include "progress/LevelData.h"

#include "platform/math/Random.h"

namespace Snake {

void SDObstacleData::RandomPickup() { di = platform::Random::Range(0, 100000000); }

int LevelData::GetPickupCount() const {
    int n = 0;
    for (const auto& o : m_obstacles)
        if (o.di >= 0) ++n;
    return n;
}

} // namespace Snake
