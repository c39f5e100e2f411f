// A view into the scene: perspective projection with a vertical field of view, clear colour and culling mask.
// Screen points are pixels from the bottom-left; their z is the distance in front of the camera.
#pragma once
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace platform {

struct Ray {
    Vector3 origin{0};
    Vector3 direction{0, 0, 1}; // unit length
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

enum class CameraClearFlags { SolidColor, Depth, Nothing };

class Camera : public Component {
public:
    float fieldOfView() const { return m_fieldOfView; }
    void SetFieldOfView(float degrees) { m_fieldOfView = Mathf::Clamp(degrees, 0.01f, 179.f); }
    // Width over height; follows the screen unless set explicitly.
    float aspect() const;
    void SetAspect(float a) { m_aspect = a; }
    void ResetAspect() { m_aspect = 0; }
    float nearClipPlane() const { return m_near; }
    float farClipPlane() const { return m_far; }
    void SetNearClipPlane(float n) { m_near = n; }
    void SetFarClipPlane(float f) { m_far = f; }
    Color backgroundColor() const { return m_background; }
    void SetBackgroundColor(Color c) { m_background = c; }

    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    int cullingMask = ~0; // renderers whose layerMask shares a bit are drawn
    float depth = 0;      // cameras draw in increasing depth

    int pixelWidth() const;
    int pixelHeight() const;

    Matrix4 worldToCameraMatrix() const;
    Matrix4 projectionMatrix() const;
    float lensShift() const;
    Matrix4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Ray ScreenPointToRay(Vector3 screen) const;
    Ray ViewportPointToRay(Vector3 viewport) const;

    // The enabled camera tagged "MainCamera", else the first enabled one; null when there is none.
    static Camera* main();

    void OnEnable() override;
    void OnDisable() override;

private:
    float m_fieldOfView = 60;
    float m_aspect = 0;
    float m_near = 0.3f;
    float m_far = 1000;
    Color m_background{0.19f, 0.30f, 0.47f, 1};
};

} // namespace platform
