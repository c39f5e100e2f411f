/*
 * Walks the level numbers through the same Randomizer curves and the ring list, and counts the
 * levels whose candidates include no trap. Update is the one-shot trigger around the static Run,
 * which can also be called without a component.
 */
#include "gameplay/TestRandom.h"

#include <vector>

#include "gameplay/Randomizer.h"
#include "gameplay/SDObstacle.h"
#include "gameplay/SDObstacleResources.h"
#include "platform/core/Log.h"

namespace Snake {

using platform::Log;
using platform::Str;

void TestRandom::Update() {
    if (!m_test) return;
    if (m_obResources) Run(*m_obResources);
    // Cleared even when no resources are set, so one request never repeats each frame.
    m_test = false;
}

int TestRandom::Run(const SDObstacleResources& obResources) {
    int missing = 0;
    std::vector<SDObstacle*> candidates;
    for (int id = 0; id < LEVELS; ++id) {
        const float x = static_cast<float>(id);
        const float diff = Randomizer::GetDiff(x); // unclamped, as the curve gives it
        obResources.GetList(diff, candidates);
        bool trap = false;
        // One template with a trap is enough; null entries are tolerated.
        for (const SDObstacle* ob : candidates)
            trap = trap || (ob && ob->m_trapNumber > 0);
        if (!trap) {
            // Printed numbers are one above the curve's input: id 0 is logged as Level 1.
            Log::Error(Str("Level ", id + 1, " Dont have obstacles"));
            ++missing;
        }
        Log::Info(Str("Level ", id + 1, " - Length ", Randomizer::GetPipeLenght(x), " Diff ", diff, " Pickup ",
                      Randomizer::GetPickupCount(x)));
    }
    return missing;
}

} // namespace Snake
