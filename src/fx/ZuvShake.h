// A squash-and-stretch pulse: two beats per 0.6 s that fade out over one second; the caller applies the
// returned scale each frame.
// Not reached by the game's flow (see docs/unreached.md); it would serve a pulsing button or icon, such as
// a reward that waits to be taken.
#pragma once
#include "platform/math/Math.h"

namespace Zuv {

class ZuvShake {
public:
    static constexpr float SHAKE_MAGNITUBE = 0.5f;
    static constexpr float SHAKE_MAGNITUBE_LOSS = 0.5f; // per second
    static constexpr float SHAKE_PERIOD = 0.6f;         // seconds

    void Shake(float lvl) {
        m_timer = 0;
        m_magnitube = SHAKE_MAGNITUBE;
        m_lvlFactor = lvl;
    }
    // The scale for this frame; (1, 1, 1) once the shake has died out.
    platform::Vector3 OnUpdate();

    float m_timer = 0;
    float m_magnitube = 0;
    float m_lvlFactor = 0;
};

} // namespace Zuv
