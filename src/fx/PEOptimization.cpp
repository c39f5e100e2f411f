/*
 * Walks the object's transform tree once and scales down the particle limit of each system found.
 */
#include "fx/PEOptimization.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/ParticleSystem.h"

namespace Zuv {

void PEOptimization::Awake() {
    // A second pass would compound the cut: 100 becomes 85, then 72.
    if (m_awaked) return;
    m_awaked = true;
    SetMaxParticles(transform(), PARTICLE_DETAILS);
}

void PEOptimization::SetMaxParticles(platform::Transform& tm, float details) {
    // Rounding down turns a limit of 1 into 0.
    if (auto* ps = tm.gameObject().GetComponent<platform::ParticleSystem>())
        ps->SetMaxParticles(static_cast<int>(std::floor(static_cast<float>(ps->maxParticles()) * details)));
    for (int i = 0; i < tm.childCount(); ++i)
        SetMaxParticles(*tm.GetChild(i), details);
}

} // namespace Zuv
