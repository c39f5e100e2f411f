/*
 * Steers the snake through the spin and forward velocity of the pivot body. OnUpdate turns drags
 * into spin and applies the forward push, while OnFixedUpdate bounds the speed, measures how far
 * the head moved and then lets the body follow. That order matters because SDSnakeMovement reads
 * the fresh m_vel and the down vector. SetVelMax overrides the normal acceleration for a few fixed
 * steps.
 */
#include "gameplay/SDPlayer.h"

#include "foundation/ZuvHelper.h"
#include "gameplay/GravityObj.h"
#include "progress/RunCarryOver.h"
#include "gameplay/SDLevelManager.h"
#include "gameplay/SDSnakeMovement.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/InputLatency.h"
#include "platform/physics/Physics.h"

namespace Snake {

using namespace platform;

float SDPlayer::Spin() const {
    return m_bodyTest ? m_bodyTest->angularVelocity().z : 0.f;
}

void SDPlayer::SetSpin(float spin) {
    if (!m_bodyTest) return;
    Vector3 w = m_bodyTest->angularVelocity();
    w.z = spin;
    m_bodyTest->SetAngularVelocity(w);
}

void SDPlayer::OnUpdate() {
    SDLevelManager* lm = SDLevelManager::I;
    if (!lm || !m_bodyTest) return;
    const float dt = Time().deltaTime;
    // 1. Spin.
    if (lm->m_isFinished) {
        if (m_isDeath)
            m_bodyTest->SetAngularVelocity(Vector3(0));
        else
            SetSpin(Mathf::Sign(m_oldDir) * 1.5f); // after a win the snake keeps circling
    } else {
        m_touch.OnUpdate();
        if (m_touch.IsTouched() && lm->IsGameReady()) {
            const float dx = m_touch.GetDir().x;
            if (dx != 0 && lm->m_isGameStarted) InputLatency::Current().Acted();
            m_oldDir = dx;
            const float spin = Spin();
            float add = dx * m_speedFactor;
            // With a spin of 2, a drag of -0.5 and a speed factor of 1, the step is -1.5 instead
            // of -0.5, leaving a spin of 0.5.
            if (spin * dx < 0) add *= 3; // turning back is three times as quick
            SetSpin(spin + add);
            // The first touch after the game is ready starts the run, even without a drag, at half
            // the top speed: 7.5 for a maximum of 15.
            if (!lm->m_isGameStarted) {
                lm->OnGameStart();
                m_bodyTest->SetVelocity(Vector3(0, 0, 1) * m_maxSpeed * 0.5f);
            }
        } else {
            m_bodyTest->SetAngularVelocity(Vector3(0));
        }
    }
    // 2. Forward motion.
    if (!lm->m_isGameStarted) {
        m_oldDir = 0;
        // Comes after the steering above and so replaces the zero spin set there while nobody
        // touches the screen.
        SetSpin(1); // the waiting snake circles slowly around the tube
    } else if (lm->m_isFinished) {
        m_bodyTest->SetVelocity(m_isDeath ? Vector3(0) : Lerp(m_bodyTest->velocity(), Vector3(0), dt * 0.7f));
    } else {
        // Rolling backwards is countered three times as hard. The push itself has no limit here;
        // LimitBallPos caps the resulting speed.
        const float acc = m_bodyTest->velocity().z >= 0 ? 12.5f : 37.5f;
        m_bodyTest->AddForce({0, 0, acc}, ForceMode::Acceleration);
    }
    // 3. The head model turns smoothly toward where it moves, yawing at most 85 degrees.
    if (!m_headGraphic) return;
    Vector3 lp = m_headGraphic->localPosition();
    lp.z = m_bodyTest->transform().localPosition().z;
    m_headGraphic->SetLocalPosition(lp);
    if (m_snakeHeadHolder) m_headGraphic->SetLocalEulerAngles(m_snakeHeadHolder->localEulerAngles());
    if (m_headGraphic->childCount() == 0) return;
    Transform& child = *m_headGraphic->GetChild(0);
    const Vector3 p = child.position();
    // The identity rotation means "not set yet". Taking the current rotation keeps the head from
    // swinging toward identity before it has moved.
    if (m_desiredHeadRot == Quaternion(1, 0, 0, 0)) m_desiredHeadRot = child.rotation();
    // m_oldPos changes only when the threshold is reached, so several tiny moves add up to a
    // usable direction instead of each giving a jittery one.
    if (glm::length(p - m_oldPos) >= 0.05f) {
        m_desiredHeadRot = LookRotation(p - m_oldPos, {0, 1, 0});
        m_oldPos = p;
    }
    // Normalised blend along the shorter way round.
    const Quaternion from = child.rotation();
    // A quaternion and its negative are the same rotation; flipping the sign on a negative dot
    // product avoids blending the long way.
    const Quaternion to = glm::dot(from, m_desiredHeadRot) < 0 ? -m_desiredHeadRot : m_desiredHeadRot;
    const float t = Mathf::Clamp01(dt * 4);
    child.SetRotation(glm::normalize(from * (1 - t) + to * t));
    const float yaw = Mathf::Clamp(Zuv::ZuvHelper::GetNegativeAngle(child.localEulerAngles().y), -85.f, 85.f);
    child.SetLocalEulerAngles({0, yaw, 0});
}

void SDPlayer::OnFixedUpdate() {
    // The spin the steering set last frame moves the snake in this step: this frame shows it.
    InputLatency::Current().Shown();
    LimitBallPos();
    if (m_snakeHeadBody) {
        const Vector3 p = m_snakeHeadBody->transform().position();
        // A displacement per fixed step, not a velocity per second; GetSpeed and the body's follow
        // speed are built on it.
        m_vel = p - m_oldHeadPos;
        m_oldHeadPos = p;
    }
    if (m_snakeMovement) m_snakeMovement->OnFixedUpdate();
    RunCarryOver::Current().modifiedGravity = GetDownVector();
    // SetVelMax raises m_setMaxVel again, so the flag must be cleared after the call or the boost
    // would never end. One outside call sets the count to 5, and the steps run at 5, 4, 3, 2, 1
    // and 0: six in all.
    if (m_setMaxVel || m_setMaxCount >= 0) {
        SetVelMax();
        m_setMaxVel = false;
        m_setMaxCount = m_setMaxCount - 1;
    }
}

// Puts the head back at its fixed distance below its parent's origin, keeping only its z.
void SDPlayer::PinHead() {
    if (!m_snakeHeadBody) return;
    Transform& head = m_snakeHeadBody->transform();
    head.SetLocalPosition({0, -HEAD_RADIUS, head.localPosition().z});
}

// Drops sideways velocity and bounds the forward speed in both directions, so the pivot stays on
// its axis.
void SDPlayer::LimitBallPos() {
    PinHead();
    if (!m_bodyTest) return;
    const float limit = m_maxSpeed + GetExtraSpeed();
    float vz = m_bodyTest->velocity().z;
    if (std::fabs(vz) > limit) vz = limit * Mathf::Sign(vz);
    m_bodyTest->SetVelocity({0, 0, vz});
}

void SDPlayer::SetVelMax() {
    PinHead();
    if (m_bodyTest) {
        m_bodyTest->SetVelocity({0, 0, m_maxSpeed + GetExtraSpeed()});
        m_bodyTest->AddForce({0, 0, 12.5f * 5}, ForceMode::Acceleration);
    }
    // A call during a running boost leaves the count alone, so it doesn't prolong the boost.
    if (m_setMaxCount < 0) m_setMaxCount = 5;
    m_setMaxVel = true;
}

float SDPlayer::GetExtraSpeed() const {
    const int perfect = SDLevelManager::I ? SDLevelManager::I->m_perfectCount : 0;
    // Nothing up to 3 perfect passes, 0.65 at 4, 6.5 at 13, and the full 7 from 14 on.
    return Mathf::Clamp((perfect - 3) * 0.65f, 0.f, 7.f);
}

// Points from the holder to the head body across the tube, with z removed so that an offset along
// the track doesn't tilt it. Falls back to world down when either is unset.
Vector3 SDPlayer::GetDownVector() const {
    if (!m_snakeHeadHolder || !m_snakeHeadBody) return {0, -1, 0};
    Vector3 d = m_snakeHeadHolder->position() - m_snakeHeadBody->transform().position();
    d.z = 0;
    return -Normalized(d);
}

Vector3 SDPlayer::GetTargetPos() const {
    const Vector3 own = transform().position();
    const float z = m_snakeHeadBody ? m_snakeHeadBody->transform().position().z : own.z;
    return {own.x, own.y, z};
}

// Gravity must be set before the body's Death, which reads it to throw the parts.
void SDPlayer::Death() {
    m_isDeath = true;
    Physics::SetGravity(GetDownVector() * 9.81f * 3.f); // loose parts fall outward onto the wall
    if (m_snakeMovement) m_snakeMovement->Death();
    gameObject().SetActive(false);
}

} // namespace Snake
