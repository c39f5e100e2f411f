// Ends the particles of a trail that fall behind a marker or into a box (the snake's own body), and
// keeps the system on the object it follows.
// Not reached by the game's flow (see docs/unreached.md); it would serve a particle trail behind the snake
// that must not show through its body.
#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleSystem.h"

namespace Snake {

class SDParticleHideHelper : public platform::Component {
public:
    void Start() override;
    void Update() override;

    platform::Ref<platform::ParticleSystem> ps; // its own system, taken on the first frame
    platform::Ref<platform::BoxCollider> m_destroyBox;
    platform::Ref<platform::Transform> m_fontMarker;
    platform::Ref<platform::Transform> m_followingObj;

private:
    std::vector<platform::Particle> m_scratch;
};

} // namespace Snake
