// Throws the chunks of a broken ring outward and lets them fall, then removes them.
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

    void Start() override;
    void Update() override;

private:
    std::vector<platform::Vector3> m_velocity;
    std::vector<platform::Vector3> m_spin;
    float m_age = 0;
};

} // namespace content
