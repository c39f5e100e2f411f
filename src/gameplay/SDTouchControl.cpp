/*
 * Follows one pointer from press to release by keeping its positions of the last two frames, so
 * GetDir gives the movement of one frame, not of the whole drag. OnUpdate has to run every frame
 * to keep that pair fresh; the getters only read it. The pair is stored in screen or world units
 * as m_useWorldPos says, and the world getters convert only the screen kind.
 */
#include "gameplay/SDTouchControl.h"

#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"

namespace Snake {

using namespace platform;

Vector3 SDTouchControl::ScreenToWorld(Vector3 screen, float dis) {
    Camera* cam = Camera::main();
    return cam ? cam->ScreenToWorldPoint({screen.x, screen.y, dis}) : Vector3(screen.x, screen.y, dis);
}

Vector3 SDTouchControl::GetMouseWorldPos(float dis) {
    return ScreenToWorld(Input::mousePosition(), dis);
}

Vector3 SDTouchControl::PointerPos() const {
    return m_useWorldPos ? GetMouseWorldPos(10) : Input::mousePosition();
}

bool SDTouchControl::OnUpdate() {
    if (Input::GetMouseButtonDown(0) && m_fingerID == -1) {
        m_fingerID = 0;
        m_touchStartPos = m_touchCurrPos = PointerPos();
        m_touchTime = Time().time;
    }
    // Tested before the idle check below, so a release returns true even when no touch was being
    // followed.
    if (Input::GetMouseButtonUp(0)) {
        m_touchStartPos = m_touchCurrPos = Vector3(0);
        m_fingerID = -1;
        return true;
    }
    if (m_fingerID == -1) return false;
    m_touchStartPos = m_touchCurrPos;
    m_touchCurrPos = PointerPos();
    return false;
}

float SDTouchControl::GetTimeSinceTouch() const {
    // The press time outlives the release; before the first press it is negative and a huge age is
    // returned.
    return m_touchTime < 0 ? 1000000.f : Time().time - m_touchTime;
}

Vector3 SDTouchControl::GetStartPosWorld() const {
    return m_useWorldPos ? m_touchStartPos : ScreenToWorld({m_touchStartPos.x, m_touchStartPos.y, 0}, 10);
}

Vector3 SDTouchControl::GetCurrentPosWorld() const {
    return m_useWorldPos ? m_touchCurrPos : ScreenToWorld({m_touchCurrPos.x, m_touchCurrPos.y, 0}, 10);
}

void SDTouchControl::ResetMe() {
    m_fingerID = -1;
    m_touchStartPos = m_touchCurrPos = Vector3(0);
}

} // namespace Snake
