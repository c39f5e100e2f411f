// Invisible placement helpers: a marker hides its own renderer on its first frame; a screen marker keeps
// itself at the middle of one screen edge, a fixed depth in front of the main camera.
// Not reached by the game's flow (see docs/unreached.md); it would serve objects placed at a screen edge,
// such as spawn points just off screen.
#pragma once
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace platform {
class Camera;
class Transform;
} // namespace platform

namespace Zuv {

class ZuvMarker : public platform::Component {
public:
    void Start() override;
};

class ZuvScreenMarker : public ZuvMarker {
public:
    enum Marker { Top = 0, Left = 1, Bottom = 2, Right = 3 };

    Marker marker = Top;
    platform::Ref<platform::Camera> m_camera;
    platform::Transform* m_transform = nullptr;
    float m_zOffest = 10; // world units in front of the camera
    platform::Vector3 m_pos{0};

    platform::Vector3 GetPos() const { return m_pos; }
    void Start() override;
    void LateUpdate() override { Place(); }

private:
    void Place();
};

} // namespace Zuv
