// One part of the snapping follower chain led by a SnakeMovement head: every fixed step it sits on the
// point that the SnakeTarget of the part in front (the head for the first part) marks, facing the head.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace Snake {

class SnakeBody : public platform::Component {
public:
    void Start() override;
    void FixedUpdate() override;

    int myOrder = -1; // place in the head's bodyParts; -1 when not listed
    platform::Ref<platform::Transform> head;
    platform::Vector3 movementVelocity{0};
    float overTime = 0.5f; // set by the head
};

} // namespace Snake
