// Rigidbody settings and motion; the Bullet body lives in the physics world while the component is enabled.
#include "platform/physics/Rigidbody.h"

#include "platform/physics/PhysicsWorld.h"

namespace platform {

namespace {
// The world that holds this body's backend (settings changes before registration need none).
PhysicsWorld* WorldOf(const Rigidbody& rb) {
    // Find never adds a world, so a setter or destructor running after the world is gone does not
    // create one; only OnEnable does, through Get.
    return rb.backend() ? PhysicsWorld::Find() : nullptr;
}
} // namespace

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    // Nothing happens here when the backend pointer is already null, as it is after the world's
    // own destructor has cleared it.
    if (auto* w = WorldOf(*this)) w->RemoveBody(*this, {});
}

void Rigidbody::OnEnable() {
    PhysicsWorld::Get().AddBody(*this, {});
}

void Rigidbody::OnDisable() {
    if (auto* w = WorldOf(*this)) w->RemoveBody(*this, {});
}

void Rigidbody::SetMass(float m) {
    // Zero, negative and NaN masses all fail the comparison and become 1e-7, so the stored mass is
    // always positive.
    m_mass = m > 1e-7f ? m : 1e-7f;
    if (auto* w = WorldOf(*this)) w->BodySettingsChanged(*this, {});
}

void Rigidbody::SetDrag(float d) {
    m_drag = d > 0 ? d : 0;
}

void Rigidbody::SetAngularDrag(float d) {
    m_angularDrag = d > 0 ? d : 0;
}

void Rigidbody::SetUseGravity(bool on) {
    if (m_useGravity == on) return;
    m_useGravity = on;
    // A sleeping body is not simulated, so without the wake-up one at rest could stay where it is
    // after the switch.
    if (auto* w = WorldOf(*this)) {
        w->BodySettingsChanged(*this, {});
        w->WakeBody(*this, {});
    }
}

void Rigidbody::SetKinematic(bool on) {
    if (m_isKinematic == on) return;
    // Only a registered body has its stored velocities cleared; one made kinematic before
    // registration keeps what SetVelocity stored.
    if (on && m_backend) {
        m_velocity = Vector3(0);
        m_angularVelocity = Vector3(0);
    }
    m_isKinematic = on;
    if (auto* w = WorldOf(*this)) w->BodySettingsChanged(*this, {});
}

void Rigidbody::SetConstraints(unsigned c) {
    m_constraints = c;
    if (auto* w = WorldOf(*this)) w->BodySettingsChanged(*this, {});
}

void Rigidbody::SetMaxAngularVelocity(float w) {
    m_maxAngularVelocity = w > 0 ? w : 0;
}

Vector3 Rigidbody::velocity() const {
    if (auto* w = WorldOf(*this)) return w->BodyVelocity(*this, {});
    return m_velocity;
}

void Rigidbody::SetVelocity(Vector3 v) {
    // Without a backend the value is only stored, and velocity() reads it back from m_velocity.
    if (auto* w = WorldOf(*this)) return w->SetBodyVelocity(*this, v, {});
    m_velocity = v;
}

Vector3 Rigidbody::angularVelocity() const {
    if (auto* w = WorldOf(*this)) return w->BodyAngularVelocity(*this, {});
    return m_angularVelocity;
}

void Rigidbody::SetAngularVelocity(Vector3 v) {
    if (auto* w = WorldOf(*this)) return w->SetBodyAngularVelocity(*this, v, {});
    m_angularVelocity = v;
}

void Rigidbody::AddForce(Vector3 f, ForceMode mode) {
    // Unlike a velocity, a force given while no backend exists is dropped, not stored for later.
    if (auto* w = WorldOf(*this)) w->AddBodyForce(*this, f, mode, {});
}

void Rigidbody::AddTorque(Vector3 t, ForceMode mode) {
    if (auto* w = WorldOf(*this)) w->AddBodyTorque(*this, t, mode, {});
}

bool Rigidbody::IsSleeping() const {
    auto* w = WorldOf(*this);
    return w && w->BodySleeping(*this, {});
}

void Rigidbody::WakeUp() {
    if (auto* w = WorldOf(*this)) w->WakeBody(*this, {});
}

} // namespace platform
