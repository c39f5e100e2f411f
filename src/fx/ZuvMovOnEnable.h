// Slides an object in from an offset each time it is switched on, after an optional delay.
// Not reached by the game's flow (see docs/unreached.md); it would serve menu parts that slide in whenever
// they are shown.
#pragma once
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace Zuv {

class ZuvMovOnEnable : public platform::Component {
public:
    void OnEnable() override;
    void Update() override;

    float m_delayTimer = 0;
    float m_timer = 0;
    float m_speedFactor = 1; // also the smoothing time, seconds
    bool m_firstTime = true;
    platform::Vector3 m_orgPos{0};
    platform::Vector3 m_offsetOut{0};
    float m_factor = 0;
    float m_factorVel = 0;
};

} // namespace Zuv
