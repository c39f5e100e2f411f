/*
 * Polls the primary button and keeps the pointer's previous and current positions, whose
 * difference is the steering movement. A press counts only off the UI, with no modal open and no
 * touch already held. OnUpdate has to run once per frame, since each call while held shifts the
 * current position into the previous one.
 */
#include "gameplay/HTTouchControl.h"

#include "gameplay/UIGate.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

namespace Snake {

using namespace platform;

bool HTTouchControl::OnUpdate() {
    if (Input::GetMouseButtonDown(0) && !UIGate::PressHitUI() && !UIGate::ModalOpen() && !m_touched) {
        m_touch = Touch::Invalid;
        m_touched = true;
        m_touchStartPos = m_touchCurrPos = Input::mousePosition();
        m_touchTime = Time().time;
        m_swiped = false;
    }
    if (Input::GetMouseButtonUp(0)) {
        if (m_touched) {
            m_touchCurrPos = Input::mousePosition();
            m_touched = false;
            m_touch = Touch::Invalid;
        }
    } else if (m_touched) {
        // A pointer at x 100, 130, 130 over three frames yields movements of 30 and then 0 after
        // the press.
        m_touchStartPos = m_touchCurrPos;
        m_touchCurrPos = Input::mousePosition();
    }
    return m_touch != Touch::Invalid;
}

Vector3 HTTouchControl::GetDir() const {
    return m_touched ? m_touchCurrPos - m_touchStartPos : Vector3(0);
}

void HTTouchControl::SetTouch(bool isPress) {
    m_touched = isPress;
    m_touch = Touch::Invalid;
    // Setting both positions together keeps a touch forced on by code from reporting a jump from
    // an old position.
    m_touchStartPos = m_touchCurrPos = Input::mousePosition();
    m_touchTime = Time().time;
    m_swiped = false;
}

float HTTouchControl::GetTimeSinceTouch() const {
    // A negative time means no touch has been recorded yet, so the result is a very long time
    // rather than a recent one.
    return m_touchTime < 0 ? 1000000.f : Time().time - m_touchTime;
}

Vector3 HTTouchControl::GetMouseWorldPos(float) {
    return Input::mousePosition();
}

} // namespace Snake
