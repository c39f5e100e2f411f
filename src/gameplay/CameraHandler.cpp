/*
 * Derives the vertical field of view from a fixed horizontal one and adds a smoothed extra on top.
 * OnResize and Fix43Screen set the base, and LateUpdate moves the extra toward its desired value
 * and writes the sum to the camera. Shake only arms a timer; LateUpdate turns it into an offset
 * that it stores without moving anything.
 */
#include "gameplay/CameraHandler.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/math/Random.h"
#include "platform/render/Camera.h"

namespace Snake {

using namespace platform;

void CameraHandler::Awake() {
    I = this;
    m_camera = GetComponent<Camera>();
    if (m_camera) m_fieldOfView = m_camera->fieldOfView();
    m_fieldOfViewExtra = m_fieldOfViewExtraVel = m_fieldOfViewExtraDesired = 0;
    ResetMe(); // the next check reports a change
}

float CameraHandler::CalcVertivalFOV(float hFOVInDeg, float aspectRatio) {
    // The aspect divides the tangent of the half angle, not the angle itself: 92 degrees at 16:9
    // gives tan 46 / 1.778 = 0.582, so about 60.4 degrees.
    return 2 * std::atan(std::tan(hFOVInDeg * 0.017453292f * 0.5f) / aspectRatio) * 57.29578f;
}

void CameraHandler::OnResize() {
    OnScreenResize::OnResize();
    if (!m_camera) return;
    m_fieldOfView = CalcVertivalFOV(m_horizontalFOV, m_camera->aspect());
    m_camera->SetFieldOfView(m_fieldOfView + m_fieldOfViewExtra);
}

void CameraHandler::Fix43Screen() {
    OnScreenResize::OnResize();
    if (!m_camera) return;
    m_fieldOfView = CalcVertivalFOV(m_horizontalFOV, m_camera->aspect());
    // The extra closes the gap to the 4:3 view: at 16:9 that is about 75.7 - 60.4 = 15.3 degrees.
    m_fieldOfViewExtraDesired = CalcVertivalFOV(m_horizontalFOV, 1.3333334f) - m_fieldOfView;
}

void CameraHandler::Shake(float factor) {
    m_shakeFactor = factor;
    m_shakeTimer = m_shakeTime;
}

void CameraHandler::LateUpdate() {
    m_fieldOfViewExtra = Mathf::SmoothDamp(m_fieldOfViewExtra, m_fieldOfViewExtraDesired,
                                           m_fieldOfViewExtraVel, 0.1f, 20, Time().deltaTime);
    if (m_camera) m_camera->SetFieldOfView(m_fieldOfViewExtra + m_fieldOfView);
    if (m_shakeTimer >= 0) {
        // The offset fades linearly with the time left: halfway through, at factor 1, it is at
        // most 0.45 * 0.5 = 0.225 long.
        m_shake = Random::insideUnitSphere() * shakeTest * m_shakeFactor * (m_shakeTimer / m_shakeTime);
        m_shakeTimer -= Time().deltaTime;
    } else {
        m_shake = Vector3(0);
    }
}

void CameraHandler::OnDisable() {
    // The check keeps a newer instance registered when an older one is switched off.
    if (I == this) I = nullptr;
}

void CameraHandler::OnDestroy() {
    if (I == this) I = nullptr;
}

} // namespace Snake
