// Cuts the particle budgets of every system under its object once, so dense effects cost less.
// Not reached by the game's flow (see docs/unreached.md); it would serve a low-end device setting that
// makes dense particle effects cheaper.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace Zuv {

class PEOptimization : public platform::Component {
public:
    static constexpr float PARTICLE_DETAILS = 0.85f;

    void Awake() override;
    // The system on tm and on each of its descendants gets floor(count x details) particles at most.
    static void SetMaxParticles(platform::Transform& tm, float details);

    bool m_awaked = false;
};

} // namespace Zuv
