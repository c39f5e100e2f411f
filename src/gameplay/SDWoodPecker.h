// The losing set piece: a woodpecker that drops onto the snake's head, then wobbles as it lands.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace Snake {

class SDWoodPecker : public platform::Component {
public:
    // Rides on target (the head's body) and drops the bird from 10 units above it.
    void StartFall(platform::Transform* target);
    void Update() override;

    platform::Ref<platform::Transform> m_holder; // the bird, moved and wobbled locally
    bool m_isFalling = false;                    // true until the bird has landed
    platform::Ref<platform::Transform> m_target;

private:
    platform::Routine Drop();
    platform::Routine Wobble();
};

} // namespace Snake
