#include "content/BrokenPiecesMotion.h"

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/math/Random.h"

namespace content {

void BrokenPiecesMotion::Start() {
    auto& t = transform();
    m_velocity.clear();
    m_spin.clear();
    for (platform::Transform* piece : t.children()) {
        platform::Vector3 out = platform::Normalized(piece->position() - t.position());
        m_velocity.push_back(out * m_speed * platform::Random::Range(0.6f, 1.2f) + t.forward() * 4.f);
        m_spin.push_back(platform::Random::onUnitSphere() * 360.f);
    }
}

void BrokenPiecesMotion::Update() {
    const float dt = platform::Time().deltaTime;
    m_age += dt;
    if (m_age >= m_life) {
        platform::Destroy(&gameObject());
        return;
    }
    auto& kids = transform().children();
    for (size_t i = 0; i < kids.size() && i < m_velocity.size(); ++i) {
        m_velocity[i].y -= m_gravity * dt;
        kids[i]->SetPosition(kids[i]->position() + m_velocity[i] * dt);
        kids[i]->Rotate(m_spin[i] * dt);
    }
}

} // namespace content
