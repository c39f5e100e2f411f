/*
 * Computes the roll afresh from game time each frame, so no error builds up: a centre of 30 and an
 * amplitude of 45 swing between -15 and 75 degrees.
 */
#include "gameplay/RotLimitObjBehaviour.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/math/Random.h"

namespace Snake {

void RotLimitObjBehaviour::OnEnable() {
    // Taking the absolute value first makes the new sign independent of the one drawn last time.
    if (m_randomDir) m_speed = std::fabs(m_speed) * platform::Mathf::Sign(platform::Random::value() - 0.5f);
}

void RotLimitObjBehaviour::Update() {
    platform::Vector3 e = transform().localEulerAngles();
    e.z = m_angle.x + m_angle.y * std::sin(platform::Time().time * m_speed * ExtraSpeedFactor);
    transform().SetLocalEulerAngles(e);
}

} // namespace Snake
