/*
 * Sample lets the inner source fill the state, then rewrites the pointer fields if keys or the pad
 * take part. A press that belongs to the real pointer alone passes through; once steering joins,
 * it stays merged until both sides let go. Axis and StickX supply the deflection that moves the
 * merged position.
 */
#include "platform/input/SteeringInput.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"

namespace platform {

float SteeringInput::StickX(Vector2 stick, float deadZone) {
    // A radial dead zone, so a stick pushed up with a slight lean does not steer.
    const float len = glm::length(stick);
    // The second test guards the division below when the dead zone is zero.
    if (len <= deadZone || len <= 0) return 0;
    // Rescaling makes the output start from 0 at the dead zone's edge: with a zone of 0.25, a
    // stick at (0.5, 0) gives 0.25 / 0.75 = 0.33.
    const float scaled = std::min((len - deadZone) / (1 - deadZone), 1.f);
    return std::clamp(stick.x / len * scaled, -1.f, 1.f);
}

float SteeringInput::Axis(const InputState& s, float deadZone) {
    float axis = 0;
    if (s.Key(KeyCode::Left) || s.Key(KeyCode::A) || s.Pad(PadButton::DpadLeft)) axis -= 1;
    if (s.Key(KeyCode::Right) || s.Key(KeyCode::D) || s.Pad(PadButton::DpadRight)) axis += 1;
    axis += StickX(s.padStick, deadZone);
    return std::clamp(axis, -1.f, 1.f);
}

void SteeringInput::Sample(InputState& state) {
    m_inner->Sample(state);
    const bool realHeld = state.pointerHeld;
    const Vector2 realPos = state.pointerPosition;

    bool steering = false;
    float axis = 0;
    if (state.steeringEnabled) {
        axis = Axis(state, m_tuning.deadZone);
        // Tests the keys rather than the axis: Left and Right together cancel to 0 but must still
        // keep the finger down.
        steering = state.Key(KeyCode::Left) || state.Key(KeyCode::A) || state.Key(KeyCode::Right) ||
                   state.Key(KeyCode::D) || state.Pad(PadButton::DpadLeft) ||
                   state.Pad(PadButton::DpadRight) || StickX(state.padStick, m_tuning.deadZone) != 0;
        if (state.KeyDown(KeyCode::Space) || state.KeyDown(KeyCode::Return) || state.PadDown(PadButton::A))
            m_tapFrames = 1;
    } else {
        m_tapFrames = 0;
    }
    // Read before the count drops, so a tap holds for this sample and the next one reports the
    // release, unless something else still holds.
    const bool virtualHeld = steering || m_tapFrames > 0;
    if (m_tapFrames > 0) --m_tapFrames;
    // At rate 0.9, width 540 and a 1/60 s frame, full deflection moves 8.1 pixels.
    const float dx = axis * m_tuning.rate * static_cast<float>(state.screenWidth) * Time().unscaledDeltaTime;

    if (!m_held) {
        if (virtualHeld) {
            // The finger lands: no movement in the frame of the press, as with a touch.
            m_held = true;
            m_virtualUsed = true;
            m_position = realHeld ? realPos
                                  : Vector2(m_tuning.neutral.x * static_cast<float>(state.screenWidth),
                                            m_tuning.neutral.y * static_cast<float>(state.screenHeight));
            state.pointerDown = true;
            state.pointerUp = false;
            state.pointerHeld = true;
            state.pointerPosition = m_position;
        } else if (realHeld) {
            m_held = true; // the real pointer owns the press; its own flags pass through
            m_virtualUsed = false;
            m_position = realPos;
        }
    } else if (!m_virtualUsed && !virtualHeld) {
        // Only the real pointer so far: pass it through untouched.
        m_held = realHeld;
        m_position = realPos;
    } else if (!realHeld && !virtualHeld) {
        m_held = false;
        state.pointerDown = false;
        state.pointerUp = true;
        state.pointerHeld = false;
        state.pointerPosition = m_position;
    } else {
        m_virtualUsed = true;
        // The first sample of a real press is skipped, or the distance from the pointer's earlier
        // position would count as a drag.
        if (realHeld && m_realHeld) m_position += realPos - m_lastReal;
        m_position.x += dx;
        state.pointerDown = false;
        state.pointerUp = false;
        state.pointerHeld = true;
        state.pointerPosition = m_position;
    }
    if (state.pointerHeld) state.touchCount = std::max(state.touchCount, 1);
    m_realHeld = realHeld;
    m_lastReal = realPos;
}

} // namespace platform
