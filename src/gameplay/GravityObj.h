// A loose debris piece of a broken ring: flung back along the track, spinning, and hidden once behind
// the run. Also holds the track's current gravity direction, which the snake head writes every step.
#pragma once
#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/physics/Rigidbody.h"

namespace Snake {

class GravityObj : public platform::Component {
public:
    // Toward the pipe wall under the snake; written each fixed step by the head, read by loose pieces.
    static inline platform::Vector3 ModifiedGravity{0, -1, 0};

    void Start() override;
    void Update() override;

    platform::Ref<platform::Rigidbody> m_rigidBody;
    platform::Ref<platform::Transform> m_transform;
};

} // namespace Snake
