// One box of a level-number digit: kinematic until the snake knocks the digit, then it falls toward
// the pipe wall under the track's rotating gravity.
#pragma once
#include "platform/core/Component.h"
#include "platform/physics/Rigidbody.h"

namespace Snake {

class GravityLevelText : public platform::Component {
public:
    void Activate();
    void Update() override;

    platform::Ref<platform::Rigidbody> m_rigidBody;
    platform::Ref<platform::Transform> m_transform;
};

} // namespace Snake
