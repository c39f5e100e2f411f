#include "platform/input/InputGate.h"

namespace platform {

void InputGate::Sample(InputState& s) {
    m_inner->Sample(s);
    s.heldPress = false;
    const bool stickOut = glm::length(s.padStick) > STICK_REST;
    if (s.holdPresses) {
        s.heldPress = s.pointerDown || s.keysDown.any() || s.padDown.any() || s.backDown || s.screenshotDown;
        s.backDown = false;
        s.screenshotDown = false;
        m_hidePointer = m_hidePointer || s.pointerHeld || s.pointerDown || s.pointerUp;
        m_hiddenKeys |= s.keysHeld;
        m_hiddenPad |= s.padHeld;
        m_hideStick = m_hideStick || stickOut;
    }
    if (m_hidePointer) {
        // The release of a hidden press is hidden too; the pointer is the game's again after it.
        if (!s.pointerHeld) m_hidePointer = false;
        s.pointerDown = s.pointerUp = s.pointerHeld = false;
        s.touchCount = 0;
    }
    const auto keysNow = s.keysHeld;
    s.keysHeld &= ~m_hiddenKeys;
    s.keysDown &= ~m_hiddenKeys;
    m_hiddenKeys &= keysNow;
    const auto padNow = s.padHeld;
    s.padHeld &= ~m_hiddenPad;
    s.padDown &= ~m_hiddenPad;
    m_hiddenPad &= padNow;
    if (m_hideStick) {
        if (!stickOut) m_hideStick = false;
        s.padStick = Vector2(0);
    }
}

} // namespace platform
