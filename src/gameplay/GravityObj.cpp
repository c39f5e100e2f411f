#include "gameplay/GravityObj.h"

#include "gameplay/SDRunContext.h"
#include "platform/core/GameObject.h"
#include "platform/math/Random.h"

namespace Snake {

using namespace platform;

void GravityObj::Launch() {
    m_launched = true;
    if (!m_rigidBody) return;
    m_rigidBody->SetUseGravity(false);
    m_rigidBody->SetVelocity(Vector3(0)); // nothing carried over from its last flight
    m_rigidBody->AddForce(PUSH);
    const float sign = Random::value() - 0.5f >= 0 ? 1.f : -1.f;
    // Far above the body's spin limit, which caps it: the piece tumbles as fast as it may.
    m_rigidBody->SetAngularVelocity({0, 0, Random::Range(180.f, 360.f) * 10 * sign});
}

void GravityObj::Update() {
    if (!m_launched) Launch();
    Transform* marker = SDRunContext::I ? SDRunContext::I->BeginMarker() : nullptr;
    const Transform& tm = m_transform ? *m_transform : transform();
    if (marker && tm.position().z <= marker->position().z) gameObject().SetActive(false);
}

} // namespace Snake
