#include "platform/input/ScriptedInput.h"

namespace platform {

void ScriptedInput::Press(Vector2 pos) {
    m_position = pos;
    m_held = true;
    m_pressEdge = true;
}

void ScriptedInput::MoveTo(Vector2 pos) { m_position = pos; }

void ScriptedInput::Release() {
    if (!m_held && !m_pressEdge) return;
    m_held = false;
    m_releaseEdge = true;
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
