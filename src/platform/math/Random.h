// The shared pseudo-random source (seedable for tests) and the fresh-seed source.
#pragma once
#include <cstdint>
#include <functional>

#include "platform/math/Math.h"

namespace platform {

class Random {
public:
    static void InitState(uint32_t seed);
    static int Range(int minInclusive, int maxExclusive); // returns min when max <= min
    static float Range(float minInclusive, float maxInclusive);
    static float value(); // [0, 1], both ends included
    static Vector3 insideUnitSphere();
    static Vector2 insideUnitCircle();
    static Vector3 onUnitSphere();
};

// Seeds for sources that must be freshly seeded per draw (not the shared stream).
class Entropy {
public:
    static uint32_t NewSeed();
    // Tests replace the source to make "fresh" seeds repeatable; an empty function restores the OS source.
    static void SetSource(std::function<uint32_t()> source);
};

} // namespace platform
