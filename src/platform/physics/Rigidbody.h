// A body driven by the physics world (dynamic) or driving it from its transform (kinematic).
// Colliders on this object and on children without a body of their own form its shape.
#pragma once
#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/physics/PhysicsKeys.h"

namespace platform {

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

namespace RigidbodyConstraints {
enum : unsigned {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
}

class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass() const { return m_mass; }
    void SetMass(float m);
    float drag() const { return m_drag; }
    void SetDrag(float d);
    float angularDrag() const { return m_angularDrag; }
    void SetAngularDrag(float d);
    bool useGravity() const { return m_useGravity; }
    void SetUseGravity(bool on);
    bool isKinematic() const { return m_isKinematic; }
    void SetKinematic(bool on);
    unsigned constraints() const { return m_constraints; }
    void SetConstraints(unsigned c);
    float maxAngularVelocity() const { return m_maxAngularVelocity; } // radians per second
    void SetMaxAngularVelocity(float w);

    Vector3 velocity() const;
    void SetVelocity(Vector3 v);
    Vector3 angularVelocity() const; // radians per second, world axes
    void SetAngularVelocity(Vector3 w);
    void AddForce(Vector3 f, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 t, ForceMode mode = ForceMode::Force);
    // A resting dynamic body stops simulating until something touches or moves it.
    bool IsSleeping() const;
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

    // Backend state; owned by the physics world.
    struct Backend;
    Backend* backend() const { return m_backend; }
    void SetBackend(Backend* b, WorldKey) { m_backend = b; }

private:
    float m_mass = 1;
    float m_drag = 0;
    float m_angularDrag = 0.05f;
    bool m_useGravity = true;
    bool m_isKinematic = false;
    unsigned m_constraints = RigidbodyConstraints::None;
    float m_maxAngularVelocity = 7;
    Vector3 m_velocity{0}; // kept while no backend body exists
    Vector3 m_angularVelocity{0};
    Backend* m_backend = nullptr;
};

} // namespace platform
