// Flips an object up into view each time it is switched on (0.4 s at speed 1), after an optional delay.
// Not reached by the game's flow (see docs/unreached.md); it would serve panels that flip into view
// whenever they are shown.
#pragma once
#include "platform/core/Component.h"

namespace Zuv {

class ZuvRotateOnEnable : public platform::Component {
public:
    void OnEnable() override;
    void Update() override;

    float m_delayTimer = 0;
    float m_timer = 0;
    float m_speedFactor = 1;
};

} // namespace Zuv
