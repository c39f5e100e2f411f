/*
 * Each method moves the sample one step on and does nothing out of turn, so one sample is in
 * flight at a time.
 */
#include "platform/input/InputLatency.h"

#include "platform/core/Engine.h"

namespace platform {

InputLatency& InputLatency::Current() {
    return Engine::Current().State<InputLatency>();
}

void InputLatency::Acted() {
    if (m_state != State::Idle) return;
    m_state = State::Acted;
    // Copied because FrameInput overwrites m_frameArrival on later frames.
    m_arrival = m_frameArrival;
}

void InputLatency::Shown() {
    if (m_state == State::Acted) m_state = State::Shown;
}

void InputLatency::FrameDrawn() {
    if (m_state == State::Shown) m_state = State::Drawn;
}

double InputLatency::Presented(double at) {
    if (m_state != State::Drawn) return -1;
    m_state = State::Idle;
    return (at - m_arrival) * 1000.0;
}

} // namespace platform
