#include "fx/ZuvScaleOnEnable.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/ZuvMath.h"
#include "fx/CombineEffect.h"

namespace Zuv {

using namespace platform;

void ZuvScaleOnEnable::OnEnable() {
    m_timer = -m_delayTimer;
    transform().SetLocalScale(Vector3(0));
}

void ZuvScaleOnEnable::Step(float dt) {
    transform().SetLocalScale(m_orgScale * Math::ScaleHandler2(true, 2, m_timer, m_scaleAmp));
    const float before = m_timer;
    m_timer += dt;
    // The effect plays once per enable, in the frame where the pop begins.
    constexpr float tiny = std::numeric_limits<float>::denorm_min();
    if (before <= tiny && m_timer > tiny && m_effect) m_effect->Play();
}

} // namespace Zuv
