/*
 * Activate hands a kinematic body to physics with one kick, and Update then pulls it along the
 * run's modified gravity in place of the engine's own. As long as the body is kinematic, Update
 * adds no force. Update also switches the object off once it is at or behind the level's begin
 * marker.
 */
#include "gameplay/GravityLevelText.h"

#include "gameplay/GravityObj.h"
#include "progress/RunCarryOver.h"
#include "gameplay/SDLevelManager.h"
#include "platform/core/GameObject.h"
#include "platform/math/Random.h"

namespace Snake {

using namespace platform;

void GravityLevelText::Activate() {
    if (!m_rigidBody) return;
    m_rigidBody->SetUseGravity(false);
    m_rigidBody->SetKinematic(false);
    const Vector3 g = Normalized(RunCarryOver::Current().modifiedGravity);
    // g turned by -90 degrees about the track axis.
    const Vector3 side = Normalized(AngleAxis(-90, {0, 0, 1}) * g);
    const float s = Random::value() - 0.5f >= 0 ? 1.f : -1.f;
    // s flips the whole kick: at a random factor of 1 the part along g is -1.47 for s = 1, against
    // gravity, and +1.47 for s = -1.
    m_rigidBody->AddForce((g + side * 0.2f) * s * 9.81f * -0.15f * Random::Range(1.f, 1.5f),
                          ForceMode::Impulse);
}

void GravityLevelText::Update() {
    SDLevelManager* lm = SDLevelManager::I;
    Transform& tm = m_transform ? *m_transform : transform();
    if (lm && lm->m_beginMarker && tm.position().z <= lm->m_beginMarker->position().z) {
        gameObject().SetActive(false);
        return;
    }
    if (m_rigidBody && !m_rigidBody->isKinematic())
        m_rigidBody->AddForce(Normalized(RunCarryOver::Current().modifiedGravity) * 3.5f * 9.81f,
                              ForceMode::Acceleration);
}

} // namespace Snake
