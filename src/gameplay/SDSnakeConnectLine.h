// A connector stretched from its own point to a target: faces the target and takes half the distance as
// its length along z (the connector's mesh is two units long).
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace Snake {

class SDSnakeConnectLine : public platform::Component {
public:
    void OnUpdate();
    // Shown exactly while it has a target.
    void SetTarget(platform::Transform* tm);

    platform::Ref<platform::Transform> m_line; // the drawn part; the stretching never reads it
    platform::Ref<platform::Transform> m_target;
};

} // namespace Snake
