/*
 * Turns the object from 90 degrees to flat as a timer runs from 0 to 1, hiding it by zero scale
 * until then.
 */
#include "fx/ZuvRotateOnEnable.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace Zuv {

using namespace platform;

void ZuvRotateOnEnable::OnEnable() {
    m_timer = -m_delayTimer;
    transform().SetLocalEulerAngles({90, 0, 0});
    transform().SetLocalScale(Vector3(0));
}

void ZuvRotateOnEnable::Update() {
    // During the delay the timer is negative and clamps to 0, which holds the angle at 90.
    transform().SetLocalEulerAngles({90 * (1 - Mathf::Clamp01(m_timer)), 0, 0});
    if (m_timer >= 0.01f) transform().SetLocalScale(Vector3(1));
    m_timer += Time().deltaTime * m_speedFactor * 2.5f;
}

} // namespace Zuv
