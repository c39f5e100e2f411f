// Moves the snake's head: a pivot body on the tube's axis runs forward and spins with the player's
// sideways drags, carrying the head body around the inside of the tube. Driven by the run controller.
#pragma once
#include "gameplay/HTTouchControl.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"

namespace Snake {

class SDSnakeMovement;

class SDPlayer : public platform::Component {
public:
    static constexpr float HEAD_RADIUS = 4.77f; // distance of the head from the tube's axis

    void OnUpdate();      // every frame
    void OnFixedUpdate(); // every fixed step
    void SetVelMax();
    void Death();
    platform::Vector3 GetDownVector() const;
    float GetExtraSpeed() const;
    void LimitBallPos();
    platform::Vector3 GetTargetPos() const;
    bool IsStoped() const { return GetSpeed() <= 0.05f; }
    float GetSpeed() const { return platform::Magnitude(m_vel); }
    float GetSpeedFactor() const { return GetSpeed() / m_maxSpeed; }

    float m_speedFactor = 1; // radians per second of spin per pixel of drag in one frame
    HTTouchControl m_touch;
    platform::Ref<platform::Transform> m_snakeHeadHolder;
    platform::Ref<platform::Rigidbody> m_snakeHeadBody;
    platform::Ref<platform::Rigidbody> m_bodyTest; // the pivot on the axis
    platform::Ref<platform::Transform> m_headGraphic;
    platform::Ref<SDSnakeMovement> m_snakeMovement;
    platform::Vector3 m_oldPos{0};
    float m_oldDir = 0;         // last drag delta in pixels; its sign keeps the spin after a win
    platform::Vector3 m_vel{0}; // head displacement during the last fixed step
    float m_maxSpeed = 15;      // world units per second, without fever bonus
    bool m_isDeath = false;
    int m_setMaxCount = -1; // fixed steps of forced top speed left; -1 when idle
    platform::Quaternion m_desiredHeadRot{1, 0, 0, 0};
    platform::Vector3 m_oldHeadPos{0};
    bool m_setMaxVel = false;

private:
    void SetSpin(float spin);
    float Spin() const;
    void PinHead();
};

} // namespace Snake
