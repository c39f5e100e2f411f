#include "platform/input/InputGate.h"

namespace platform {

void InputGate::Sample(InputState& s) {
    m_inner->Sample(s);
    s.heldPress = false;
    s.overlay = {};
    const bool stickOut = glm::length(s.padStick) > STICK_REST;
    const bool toOverlay = s.overlayOpen && !s.holdPresses;
    if (s.holdPresses)
        s.heldPress = s.pointerDown || s.keysDown.any() || s.padDown.any() || s.backDown || s.screenshotDown;
    // The overlay hears a press from its start to its release, never the end of one the game had.
    if (s.pointerDown) m_overlayPointer = toOverlay;
    if (m_overlayPointer) s.overlay = {s.pointerDown, s.pointerUp, s.pointerHeld, s.pointerPosition, false};
    if (!s.pointerHeld) m_overlayPointer = false;
    s.overlay.backDown = toOverlay && s.backDown;
    if (s.holdPresses || s.overlayOpen) {
        s.backDown = false;
        s.screenshotDown = false;
        s.pointerMoved = false;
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
