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

void ScriptedInput::PressKey(KeyCode k) {
    if (k == KeyCode::Escape && !m_keys[static_cast<size_t>(k)]) m_back = true; // Escape is the back key
    if (!m_keys[static_cast<size_t>(k)]) m_keyEdges[static_cast<size_t>(k)] = true;
    m_keys[static_cast<size_t>(k)] = true;
}

void ScriptedInput::ReleaseKey(KeyCode k) {
    m_keys[static_cast<size_t>(k)] = false;
}

void ScriptedInput::PressPad(PadButton b) {
    if (b == PadButton::B && !m_pad[static_cast<size_t>(b)]) m_back = true;
    if (!m_pad[static_cast<size_t>(b)]) m_padEdges[static_cast<size_t>(b)] = true;
    m_pad[static_cast<size_t>(b)] = true;
}

void ScriptedInput::ReleasePad(PadButton b) {
    m_pad[static_cast<size_t>(b)] = false;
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
    state.screenshotDown = m_screenshot;
    state.pointerMoved = m_moved;
    state.windowFocused = m_focused;
    state.keysHeld = m_keys | m_keyEdges;
    state.keysDown = m_keyEdges;
    state.padHeld = m_pad | m_padEdges;
    state.padDown = m_padEdges;
    state.padStick = m_stick;
    m_keyEdges.reset();
    m_padEdges.reset();
    m_moved = false;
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
