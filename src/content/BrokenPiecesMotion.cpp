/*
 * Awake records the children's local poses once, OnEnable puts them back and resets the age, and
 * the first Update after that calls Launch before moving anything. The pose, velocity and spin
 * lists match the child list by index, so the children must keep their order.
 */
#include "content/BrokenPiecesMotion.h"

#include "foundation/ZuvObjectPool.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/math/Random.h"

namespace content {

void BrokenPiecesMotion::Awake() {
    for (platform::Transform* piece : transform().children()) {
        m_homePosition.push_back(piece->localPosition());
        m_homeRotation.push_back(piece->localRotation());
    }
}

void BrokenPiecesMotion::OnEnable() {
    auto& kids = transform().children();
    for (size_t i = 0; i < kids.size() && i < m_homePosition.size(); ++i) {
        kids[i]->SetLocalPosition(m_homePosition[i]);
        kids[i]->SetLocalRotation(m_homeRotation[i]);
    }
    m_age = 0;
    m_launched = false; // on the first frame, once the breaking ring has placed the pieces
}

void BrokenPiecesMotion::Launch() {
    auto& t = transform();
    m_velocity.clear();
    m_spin.clear();
    for (platform::Transform* piece : t.children()) {
        platform::Vector3 out = platform::Normalized(piece->position() - t.position());
        // With m_speed at 9 the outward part is 5.4 to 10.8 units per second, and the shared
        // forward push of 4 is added on top.
        m_velocity.push_back(out * m_speed * platform::Random::Range(0.6f, 1.2f) + t.forward() * 4.f);
        m_spin.push_back(platform::Random::onUnitSphere() * 360.f);
    }
    m_launched = true;
}

void BrokenPiecesMotion::Update() {
    if (!m_launched) Launch();
    const float dt = platform::Time().deltaTime;
    m_age += dt;
    if (m_age >= m_life) {
        const platform::Transform* holder = transform().parent();
        if (holder && holder->GetComponent<Zuv::ZuvObjectPool>())
            gameObject().SetActive(false);
        else
            platform::Destroy(&gameObject());
        return;
    }
    auto& kids = transform().children();
    for (size_t i = 0; i < kids.size() && i < m_velocity.size(); ++i) {
        // Gravity changes the velocity before the move, so this frame's pull already counts in
        // this frame's step.
        m_velocity[i].y -= m_gravity * dt;
        kids[i]->SetPosition(kids[i]->position() + m_velocity[i] * dt);
        kids[i]->Rotate(m_spin[i] * dt);
    }
}

} // namespace content
