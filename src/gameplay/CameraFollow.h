// The game camera rig: follows the snake along the track (never backward), rolls with it around the
// tube's axis and breathes its field of view with the state of the run. Driven by the run controller.
#pragma once
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace platform {
class Camera;
}

namespace Snake {

class SDPlayer;

class CameraFollow : public platform::Component {
public:
    void Awake() override;
    void Start() override { ResetPos(); }

    void ResetPos();
    void OnLateUpdate();

    platform::Ref<SDPlayer> m_player;
    platform::Vector3 m_offset{0, 0, -8}; // from the player's target point
    float m_fieldOfView = 70;             // the camera's scene value, read when created
    float m_fieldOfViewVel = 0;
    float m_maxZPos = 1e-6f;                  // farthest z reached; the camera never moves back
    platform::Ref<platform::Camera> m_camera; // the main camera when not set

private:
    platform::Camera* Cam() const;
};

} // namespace Snake
