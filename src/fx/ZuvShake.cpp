/*
 * Advances a decaying pulse by the frame time and turns it into opposite x and y scale offsets.
 */
#include "fx/ZuvShake.h"

#include <cmath>

#include "platform/core/Time.h"

namespace Zuv {

platform::Vector3 ZuvShake::OnUpdate() {
    if (m_magnitube <= 0) return platform::Vector3(1);
    const float dt = platform::Time().deltaTime;
    m_timer += dt;
    m_magnitube -= SHAKE_MAGNITUBE_LOSS * dt;
    const float s = std::sin(m_timer * 3.1415927f * 2 / SHAKE_PERIOD);
    // With m_lvlFactor 1 and m_magnitube 0.5 the peak is 0.2, giving x 1.2 and y 0.8.
    const float a = 0.2f * (s * s * m_lvlFactor * m_magnitube * 2);
    return {1 + a, 1 - a, 1};
}

} // namespace Zuv
