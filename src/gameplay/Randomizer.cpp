/*
 * Shapes levels by adding a sine wave to a slowly growing power curve, so the results rise in the
 * long run but dip along the way. Templates are chosen by weight: Pick scales a random unit by the
 * total weight and walks the list until the running sum reaches it.
 */
#include "gameplay/Randomizer.h"

#include <math.h>

#include "gameplay/SDLevelEntity.h"
#include "gameplay/SDObstacle.h"
#include "platform/math/Random.h"

namespace Snake {

// x must not be negative, because powf would give NaN and the cast to int would be undefined. For
// x = 10, u is 10.53 and 2.56 + 5 - 0.89 = 6.67 is cut to 6.
int Randomizer::GetPipeLenght(float x) {
    float u = x / 0.95f;
    return static_cast<int>(powf(u, 0.4f) + 5.f + sinf(u));
}

int Randomizer::GetPickupCount(float x) {
    float u = 4.f * x;
    return static_cast<int>(powf(u, 0.15f) + 3.f + sinf(u));
}

float Randomizer::GetDiff(float x) {
    float u = x / 0.75f;
    return (powf(u, 0.75f) + 10.f + 2.5f * sinf(u)) / 65.f;
}

namespace {
// A missing template weighs nothing rather than crashing the choice.
float WeightOf(const SDObstacle* o, float diff) { return o ? static_cast<float>(o->GetWeight(diff)) : 0.f; }

template <class List, class Get>
int Pick(const List& cfgs, float diff, float unit, Get get) {
    if (cfgs.empty()) return -1;
    float sum = 0;
    for (const auto& c : cfgs) sum += WeightOf(get(c), diff);
    float target = sum * unit;
    size_t i = 0;
    float acc = WeightOf(get(cfgs[0]), diff);
    // Weights 1, 3, 6 with unit 0.5 give target 5; the sum goes 1, 4, 10 and index 2 wins. The
    // index bound holds the last entry if rounding leaves target above the sum, and all-zero
    // weights give index 0.
    while (target > acc && i < cfgs.size() - 1) {
        ++i;
        acc += WeightOf(get(cfgs[i]), diff);
    }
    return static_cast<int>(i);
}
} // namespace

int Randomizer::GetWeightedIndex(const std::vector<SDObstacle*>& cfgs, float diff) {
    return Pick(cfgs, diff, SDLevelEntity::Ran01(), [](SDObstacle* o) { return o; });
}

int Randomizer::GetWeightedIndex(const std::vector<platform::Ref<SDObstacle>>& cfgs, float diff) {
    return Pick(cfgs, diff, platform::Random::value(),
                [](const platform::Ref<SDObstacle>& o) { return o.get(); });
}

} // namespace Snake
