// Collider registration: the physics world builds the Bullet shape while the component is enabled.
#include "platform/physics/Collider.h"

#include "platform/physics/PhysicsBackend_internal.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

// Enabling hands the collider to the physics world, and disabling takes it out again. The setters
// store their value first and then call ShapeChanged, which has the world detach and re-attach a
// registered collider. Without a backend they just store, and the next OnEnable picks the value
// up.
Collider::Collider() = default;

// A collider destroyed while still registered leaves the world here; when Find gives null there is
// no world to tell.
Collider::~Collider() {
    if (m_backend)
        if (auto* w = PhysicsWorld::Find()) w->RemoveCollider(*this, {});
}

void Collider::OnEnable() {
    PhysicsWorld::Get().AddCollider(*this, {});
}

void Collider::OnDisable() {
    if (m_backend)
        if (auto* w = PhysicsWorld::Find()) w->RemoveCollider(*this, {});
}

void Collider::SetTrigger(bool on) {
    if (m_isTrigger == on) return;
    m_isTrigger = on;
    ShapeChanged();
}

void Collider::SetFriction(float f) {
    m_friction = f;
    ShapeChanged();
}

void Collider::SetBounciness(float b) {
    m_bounciness = b;
    ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
    return (m_backend && m_backend->body) ? m_backend->body->owner : nullptr;
}

void Collider::ShapeChanged() {
    if (m_backend)
        if (auto* w = PhysicsWorld::Find()) w->ColliderChanged(*this, {});
}

} // namespace platform
