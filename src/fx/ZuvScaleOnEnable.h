// Pops an object in with a springy overshoot each time it is switched on, after an optional delay,
// and plays an effect as the pop begins.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"

namespace Zuv {

class CombineEffect;

class ZuvScaleOnEnable : public platform::Component {
public:
    void Awake() override { m_orgScale = transform().localScale(); }
    void OnEnable() override;
    void Update() override { Step(platform::Time().deltaTime); }
    bool IsFnished() const { return m_timer >= 1; }

    float m_scaleAmp = 0.4f;
    float m_delayTimer = 0; // seconds
    platform::Ref<CombineEffect> m_effect;
    float m_timer = 0;
    platform::Vector3 m_orgScale{1};

protected:
    void Step(float dt);
};

// The same pop, run after every per-frame update with the fixed step length, so it also runs while the
// game's time scale is 0.
class ZuvScaleOnEnableIgnoreTimeScale : public ZuvScaleOnEnable {
public:
    void Update() override {}
    void LateUpdate() override { Step(platform::Time().fixedDeltaTime); }
};

} // namespace Zuv
