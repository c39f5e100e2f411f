// A developer check of the level generator over level numbers 0 to 199: for each it logs the track length,
// the difficulty and the diamond target, and an error for a level whose candidate rings hold no trap
// template. Runs when `m_test` is set (`vorlix --test-random`); not part of a run.
#pragma once
#include "platform/core/Component.h"

namespace Snake {

class SDObstacleResources;

class TestRandom : public platform::Component {
public:
    static constexpr int LEVELS = 200;

    void Update() override;
    // Logs the lines; returns how many levels have no trap template among their candidates.
    static int Run(const SDObstacleResources& obResources);

    platform::Ref<SDObstacleResources> m_obResources;
    bool m_test = false;
};

} // namespace Snake
