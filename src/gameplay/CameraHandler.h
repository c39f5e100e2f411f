// Fits a camera to any screen shape: keeps a horizontal field of view by recomputing the vertical one on
// resize, smooths an extra field of view toward a target and computes a decaying shake offset.
// Not reached by the game's flow (see docs/unreached.md); it would serve screens of other shapes (tablets,
// landscape) and a camera shake on hits.
#pragma once
#include "platform/math/Math.h"
#include "ui/OnScreenResize.h"

namespace platform {
class Camera;
}

namespace Snake {

class CameraHandler : public Zuv::OnScreenResize {
public:
    static inline CameraHandler* I = nullptr;

    void Awake() override;
    void OnResize() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Vertical field of view (degrees) that shows hFOVInDeg horizontally at that aspect.
    static float CalcVertivalFOV(float hFOVInDeg, float aspectRatio);
    void SetExtraFieldOfView(float desired) { m_fieldOfViewExtraDesired = desired; }
    void Shake(float factor);
    void Fix43Screen();
    platform::Vector3 GetTargetOffset() const { return m_targetOfsset; }
    void SetTargetOffset(platform::Vector3 targetOffset) { m_targetOfsset = targetOffset; }
    void OnUpdate() {}

    float m_fieldOfView = 60;
    float m_fieldOfViewExtra = 0;
    float m_fieldOfViewExtraVel = 0;
    float m_fieldOfViewExtraDesired = 0;
    float m_horizontalFOV = 92;
    platform::Ref<platform::Camera> m_camera;
    float m_shakeTimer = 0;       // remaining shake; negative when idle
    platform::Vector3 m_shake{0}; // left for others to apply
    bool m_isActive = true;
    float shakeTest = 0.45f;
    float m_shakeTime = 0.25f;
    float m_shakeFactor = 1;
    platform::Vector3 m_currOffset{0}, m_targetOfsset{0};
};

} // namespace Snake
