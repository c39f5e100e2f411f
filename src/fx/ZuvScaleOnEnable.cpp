#include "fx/ZuvScaleOnEnable.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "fx/CombineEffect.h"

namespace Zuv {

using namespace platform;

namespace {
// A damped springy wobble settling on 1 after a third of a second; the zoom-out form is 0 before t = 0.
float ScaleHandler2(bool zoomOut, float timer, float scaleAmp) {
    const float k = std::max(timer * -20 * 0.15f + 1, 0.f);
    const float w = std::sin((1 - 0.5f * k) * 3.1415927f * 5.5f);
    if (!zoomOut) return 1 + k * scaleAmp * w;
    return timer < 0 ? 0.f : 1 - k * scaleAmp * w;
}
} // namespace

void ZuvScaleOnEnable::OnEnable() {
    m_timer = -m_delayTimer;
    transform().SetLocalScale(Vector3(0));
}

void ZuvScaleOnEnable::Step(float dt) {
    transform().SetLocalScale(m_orgScale * ScaleHandler2(true, m_timer, m_scaleAmp));
    const float before = m_timer;
    m_timer += dt;
    // The effect plays once per enable, in the frame where the pop begins.
    constexpr float tiny = std::numeric_limits<float>::denorm_min();
    if (before <= tiny && m_timer > tiny && m_effect) m_effect->Play();
}

} // namespace Zuv
