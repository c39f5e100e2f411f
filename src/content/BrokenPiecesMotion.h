// Throws the chunks of a broken ring outward and lets them fall, then removes them: a copy kept by an
// object pool is switched off for reuse (and laid out afresh when switched on again), any other destroyed.
#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace content {

class BrokenPiecesMotion : public platform::Component {
public:
    float m_life = 1.5f;        // seconds before the pieces are removed
    float m_speed = 9.f;        // outward speed, units per second
    float m_gravity = 14.f;     // pull toward the ground, units per second squared

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void Launch();
    std::vector<platform::Vector3> m_homePosition; // the pieces' local layout, restored on reuse
    std::vector<platform::Quaternion> m_homeRotation;
    std::vector<platform::Vector3> m_velocity;
    std::vector<platform::Vector3> m_spin;
    float m_age = 0;
    bool m_launched = false;
};

} // namespace content
