// A loose debris piece of a broken ring: flung back along the track, spinning, and hidden once behind
// the run. It falls toward the track's current gravity direction (RunCarryOver), which the snake head writes
// every step.
#pragma once
#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/physics/Rigidbody.h"

namespace Snake {

class GravityObj : public platform::Component {
public:
    void Start() override;
    void Update() override;

    platform::Ref<platform::Rigidbody> m_rigidBody;
    platform::Ref<platform::Transform> m_transform;
};

} // namespace Snake
