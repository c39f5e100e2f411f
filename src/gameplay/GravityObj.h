// A loose debris piece of a broken ring: on its first frame after being switched on it is flung back along
// the track with one push and set spinning about the track axis, free of gravity; it switches itself off
// once it is at or behind the run's begin marker.
#pragma once
#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/physics/Rigidbody.h"

namespace Snake {

class GravityObj : public platform::Component {
public:
    static constexpr platform::Vector3 PUSH{0, 0, -1200}; // force of the one push, applied for one step

    void OnEnable() override { m_launched = false; }
    void Update() override;

    platform::Ref<platform::Rigidbody> m_rigidBody;
    platform::Ref<platform::Transform> m_transform;

private:
    void Launch();
    bool m_launched = false; // a reused piece is flung again from where it was laid out
};

} // namespace Snake
