/*
 * Restarts from the offset position at each enable and eases the offset away once the timer
 * reaches zero.
 */
#include "fx/ZuvMovOnEnable.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace Zuv {

using namespace platform;

void ZuvMovOnEnable::OnEnable() {
    // The resting place is read once, since a later enable may find the object still displaced.
    if (m_firstTime) {
        m_firstTime = false;
        m_orgPos = transform().localPosition();
    }
    m_timer = -m_delayTimer;
    transform().SetLocalPosition(m_orgPos + m_offsetOut);
    m_factor = 0;
}

void ZuvMovOnEnable::Update() {
    if (m_timer >= 0) m_factor = Mathf::SmoothDamp(m_factor, 1, m_factorVel, m_speedFactor, Time().deltaTime);
    transform().SetLocalPosition(m_orgPos + m_offsetOut * (1 - m_factor));
    // The timer runs at 2.5 times speed, so a delay of 1 lasts 0.4 s at speed 1.
    m_timer += Time().deltaTime * m_speedFactor * 2.5f;
}

} // namespace Zuv
