// The screenshot's flash: the screen turns black and clears again over about 2.7 seconds. Kept behind
// one call so the game's full-screen fade can take it over.
#pragma once
#include "platform/core/Component.h"

namespace Zuv {

class ZuvScreenFlash final : public platform::Component {
public:
    static constexpr float FADE_SPEED = 2.5f;    // alpha per second at speed factor 1
    static constexpr float SPEED_FACTOR = 0.15f; // the screenshot's slow clearing

    // Sets the screen black and starts clearing it.
    static void FlashFromBlack();
    static ZuvScreenFlash* I() { return s_instance; }

    float alpha() const { return m_alpha; }
    void LateUpdate() override;
    void OnDestroy() override;

private:
    static inline ZuvScreenFlash* s_instance = nullptr;
    float m_alpha = 0;
};

} // namespace Zuv
