/*
 * Each frame copies the live particles into a scratch buffer, ends those in front of the marker's
 * z or inside the box by zeroing their lifetime, and writes the buffer back if one changed. The
 * culling needs the box, the marker and the system; following works without them.
 */
#include "fx/SDParticleHideHelper.h"

#include <algorithm>

#include "platform/core/GameObject.h"

namespace Snake {

using namespace platform;

namespace {

// The world-space box around the collider (its eight corners through the object's transform).
void WorldBounds(const BoxCollider& box, Vector3& lo, Vector3& hi) {
    const Matrix4& m = box.transform().localToWorldMatrix();
    const Vector3 half = box.size() * 0.5f;
    // Starting from inverted infinities lets the first corner set both limits. The result is
    // axis-aligned, so for a turned collider it is larger than the collider itself.
    lo = Vector3(Mathf::Infinity);
    hi = Vector3(-Mathf::Infinity);
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick the signs: i = 5 gives +x, -y, +z.
        const Vector3 corner = box.center() + Vector3(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y,
                                                      i & 4 ? half.z : -half.z);
        const Vector3 w(m * Vector4(corner, 1));
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
    }
}

} // namespace

void SDParticleHideHelper::Start() {
    ps = gameObject().GetComponent<ParticleSystem>();
}

void SDParticleHideHelper::Update() {
    if (m_destroyBox && m_fontMarker && ps) {
        const int n = ps->particleCount();
        // The buffer only grows, so later frames reuse it; entries past the returned count are
        // stale and must not be read.
        if (static_cast<int>(m_scratch.size()) < n) m_scratch.resize(static_cast<size_t>(n));
        const int got = ps->GetParticles(m_scratch.data(), n);
        Vector3 lo, hi;
        WorldBounds(*m_destroyBox, lo, hi);
        const float markerZ = m_fontMarker->position().z;
        const bool local = ps->simulationSpace == ParticleSystemSimulationSpace::Local;
        bool changed = false;
        for (int i = 0; i < got; ++i) {
            Particle& p = m_scratch[static_cast<size_t>(i)];
            if (p.remainingLifetime <= 0) continue;
            // The marker and the box are in world space, so local particles are converted before
            // the comparison.
            const Vector3 w = local ? ps->transform().TransformPoint(p.position) : p.position;
            const bool inside = glm::all(glm::greaterThanEqual(w, lo)) && glm::all(glm::lessThanEqual(w, hi));
            if (w.z < markerZ || inside) {
                p.remainingLifetime = 0;
                changed = true;
            }
        }
        if (changed) ps->SetParticles(m_scratch.data(), got);
    }
    if (m_followingObj) transform().SetPosition(m_followingObj->position());
}

} // namespace Snake
