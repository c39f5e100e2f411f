// Curves of the level number that shape a generated level, and the difficulty-weighted template choice.
// Evaluated in single precision so the same numbers come out everywhere.
#pragma once
#include <vector>

#include "platform/core/Object.h"

namespace Snake {

class SDObstacle;

class Randomizer {
public:
    static int GetPipeLenght(float x);   // track segments
    static int GetPickupCount(float x);  // diamond target
    static float GetDiff(float x);       // level difficulty, not clamped
    // Weighted choice over a candidate list, drawing from the generator's fresh source; -1 when empty.
    static int GetWeightedIndex(const std::vector<SDObstacle*>& cfgs, float diff);
    // The same over the whole catalogue, drawing from the engine's shared source.
    static int GetWeightedIndex(const std::vector<platform::Ref<SDObstacle>>& cfgs, float diff);
};

} // namespace Snake
