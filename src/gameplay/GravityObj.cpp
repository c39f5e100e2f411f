#include "gameplay/GravityObj.h"

#include "gameplay/SDLevelManager.h"
#include "platform/core/GameObject.h"
#include "platform/math/Random.h"

namespace Snake {

using namespace platform;

void GravityObj::Start() {
    if (!m_transform) m_transform = &transform();
    if (!m_rigidBody) m_rigidBody = GetComponent<Rigidbody>();
    if (!m_rigidBody) return;
    m_rigidBody->SetUseGravity(false);
    m_rigidBody->AddForce({0, 0, -1200});
    const float sign = Random::value() - 0.5f >= 0 ? 1.f : -1.f;
    // Far above the body's spin limit, which caps it: the piece tumbles as fast as it may.
    m_rigidBody->SetAngularVelocity({0, 0, Random::Range(180.f, 360.f) * 10 * sign});
}

void GravityObj::Update() {
    SDLevelManager* lm = SDLevelManager::I;
    if (!lm || !lm->m_beginMarker || !m_transform) return;
    if (m_transform->position().z <= lm->m_beginMarker->position().z) gameObject().SetActive(false);
}

} // namespace Snake
