/*
 * Plays the fall as two chained coroutines: Drop lowers m_holder to local height 0, then starts
 * Wobble, which rocks it to rest. Update meanwhile copies the target's position and angles to the
 * component's own transform, so the local animation rides along with a moving target. StartFall
 * places the holder before starting Drop, which reads its start height from there.
 */
#include "gameplay/SDWoodPecker.h"

#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace Snake {

using namespace platform;

void SDWoodPecker::StartFall(Transform* target) {
    m_target = target;
    m_isFalling = true;
    if (m_holder) m_holder->SetLocalPosition({0, 10, 0});
    gameObject().SetActive(true);
    StartCoroutine(Drop());
}

void SDWoodPecker::Update() {
    if (!m_target) return;
    transform().SetPosition(m_target->position());
    transform().SetEulerAngles(m_target->eulerAngles());
}

Routine SDWoodPecker::Drop() {
    Vector3 vel(0, -10, 0);
    Vector3 acc(0, -100, 0);
    Vector3 pos = m_holder ? m_holder->localPosition() : Vector3(0, 10, 0);
    for (;;) {
        const float dt = Time().deltaTime;
        pos += vel * dt;
        // Clamping to exactly 0 lets the landing test below succeed however far the frame
        // overshoots.
        if (pos.y < 0) pos.y = 0;
        if (m_holder) m_holder->SetLocalPosition(pos);
        if (pos.y <= std::numeric_limits<float>::denorm_min()) {
            m_isFalling = false;
            StartCoroutine(Wobble());
            co_return;
        }
        acc.y += dt * (-9.81f * 40);
        vel += acc * dt;
        co_await NextFrame();
    }
}

Routine SDWoodPecker::Wobble() {
    float t = 0;
    for (;;) {
        // The swing fades from 20 degrees to 0 over 1.5 seconds, six swings a second: at t = 0.75
        // its limit is (1 - 0.5) * 20 = 10 degrees.
        if (m_holder)
            m_holder->SetLocalEulerAngles({0, 0, (1 - t / 1.5f) * 20 * std::sin(t * 3.1415927f * 12)});
        t += Time().deltaTime;
        if (t > 1.5f) break;
        co_await NextFrame();
    }
    if (m_holder) m_holder->SetLocalEulerAngles({0, 0, 0});
}

} // namespace Snake
