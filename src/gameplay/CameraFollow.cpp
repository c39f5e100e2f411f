/*
 * Places the rig at the player's target point plus an offset on each late update, copies the head
 * holder's roll and eases the field of view toward a value picked by the run state. Awake has to
 * read the camera's field of view before widening it, because the later targets are computed from
 * that stored value.
 */
#include "gameplay/CameraFollow.h"

#include "foundation/ZuvHelper.h"
#include "gameplay/SDLevelManager.h"
#include "gameplay/SDPlayer.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace Snake {

using namespace platform;

Camera* CameraFollow::Cam() const {
    return m_camera ? m_camera.get() : Camera::main();
}

void CameraFollow::Awake() {
    if (Camera* cam = Cam()) {
        m_fieldOfView = cam->fieldOfView();
        cam->SetFieldOfView(m_fieldOfView + 30); // the first frames start wide and zoom in
    }
    ResetPos();
}

void CameraFollow::ResetPos() {
    if (m_player) transform().SetPosition(m_player->GetTargetPos() + m_offset);
}

void CameraFollow::OnLateUpdate() {
    if (!m_player) return;
    const Vector3 p = m_player->GetTargetPos() + m_offset;
    // Only z is held: if the player's point drops from z 50 to 48, x and y still follow but the
    // rig stays at 50.
    if (p.z > m_maxZPos) m_maxZPos = p.z;
    transform().SetPosition({p.x, p.y, m_maxZPos});
    SDLevelManager* lm = SDLevelManager::I;
    const bool finished = lm && lm->IsFinished();
    const bool started = lm && lm->IsGameStarted();
    // Rolls with the snake so that it stays at the bottom of the view; after the finish the roll stays.
    if (!finished && m_player->m_snakeHeadHolder) {
        const float r = Zuv::ZuvHelper::GetNegativeAngle(m_player->m_snakeHeadHolder->localEulerAngles().z);
        transform().SetLocalEulerAngles({0, 0, r});
    }
    Camera* cam = Cam();
    if (!cam) return;
    float target = m_fieldOfView;
    float smooth = 0.1625f;
    // With a stored 70 the target is 90 after the finish, 50 before the start and 70 during the
    // run.
    if (finished) {
        target = m_fieldOfView + 20;
        smooth = 0.65f;
    } else if (!started) {
        target = m_fieldOfView - 20;
    }
    cam->SetFieldOfView(
        Mathf::SmoothDamp(cam->fieldOfView(), target, m_fieldOfViewVel, smooth, Time().deltaTime));
}

} // namespace Snake
