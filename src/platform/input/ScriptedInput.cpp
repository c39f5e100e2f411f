#include "platform/input/ScriptedInput.h"

namespace platform {

void ScriptedInput::Press(Vector2 pos) {
    m_position = pos;
    m_held = true;
    m_pressEdge = true;
    m_moved = true;
}

void ScriptedInput::MoveTo(Vector2 pos) {
    if (pos != m_position) m_moved = true;
    m_position = pos;
}

// Pressing what is held already is no new press.
void ScriptedInput::PressKey(KeyCode k) {
    if (m_buttons.keyHeld(k)) return;
    if (k == KeyCode::Escape) m_back = true; // Escape is the back key
    m_buttons.PressKey(k);
}

void ScriptedInput::ReleaseKey(KeyCode k) {
    m_buttons.ReleaseKey(k);
}

void ScriptedInput::PressPad(PadButton b) {
    if (m_buttons.padHeld(b)) return;
    if (b == PadButton::B) m_back = true;
    m_buttons.PressPad(b);
}

void ScriptedInput::ReleasePad(PadButton b) {
    m_buttons.ReleasePad(b);
}

void ScriptedInput::Release() {
    if (!m_held && !m_pressEdge) return;
    m_held = false;
    m_releaseEdge = true;
    m_moved = true;
}

void ScriptedInput::Sample(InputState& state) {
    // A press and release within one frame still shows as a press this frame and a release next frame.
    state.pointerDown = m_pressEdge;
    state.pointerUp = m_releaseEdge && !m_pressEdge;
    state.pointerHeld = m_held || m_pressEdge;
    state.pointerPosition = m_position;
    state.touchCount = state.pointerHeld ? 1 : 0;
    state.backDown = m_back;
    state.pointerMoved = m_moved;
    state.windowFocused = m_focused;
    m_buttons.Publish(state);
    m_moved = false;
    state.screenshotDown = m_screenshot;
    if (m_pressEdge && m_releaseEdge) {
        m_pressEdge = false; // the release is reported on the next sample
    } else {
        m_pressEdge = false;
        m_releaseEdge = false;
    }
    m_back = false;
    m_screenshot = false;
}

} // namespace platform
