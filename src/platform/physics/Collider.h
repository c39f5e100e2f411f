// Collision shapes. A collider joins the body on its object or nearest ancestor; with no body it is static
// and follows its transform every fixed step.
#pragma once
#include "platform/core/Component.h"
#include "platform/physics/PhysicsKeys.h"
#include "platform/render/Mesh.h"

namespace platform {

class Rigidbody;

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool isTrigger() const { return m_isTrigger; }
    void SetTrigger(bool on);
    float friction() const { return m_friction; }
    void SetFriction(float f);
    float bounciness() const { return m_bounciness; }
    void SetBounciness(float b);
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

    struct Backend;
    Backend* backend() const { return m_backend; }
    void SetBackend(Backend* b, WorldKey) { m_backend = b; }

protected:
    void ShapeChanged(); // rebuild the backend shape after a size change

private:
    bool m_isTrigger = false;
    float m_friction = 0.6f;
    float m_bounciness = 0;
    Backend* m_backend = nullptr;
};

class SphereCollider : public Collider {
public:
    explicit SphereCollider(float radius = 0.5f, Vector3 center = Vector3(0))
        : m_radius(radius), m_center(center) {}
    float radius() const { return m_radius; }
    void SetRadius(float r) {
        m_radius = r;
        ShapeChanged();
    }
    Vector3 center() const { return m_center; }
    void SetCenter(Vector3 c) {
        m_center = c;
        ShapeChanged();
    }

private:
    float m_radius;
    Vector3 m_center;
};

class BoxCollider : public Collider {
public:
    explicit BoxCollider(Vector3 size = Vector3(1), Vector3 center = Vector3(0))
        : m_size(size), m_center(center) {}
    Vector3 size() const { return m_size; }
    void SetSize(Vector3 s) {
        m_size = s;
        ShapeChanged();
    }
    Vector3 center() const { return m_center; }
    void SetCenter(Vector3 c) {
        m_center = c;
        ShapeChanged();
    }

private:
    Vector3 m_size;
    Vector3 m_center;
};

class CapsuleCollider : public Collider {
public:
    // direction: 0 = x, 1 = y, 2 = z axis; height includes both caps.
    explicit CapsuleCollider(float radius = 0.5f, float height = 2, int direction = 1,
                             Vector3 center = Vector3(0))
        : m_radius(radius), m_height(height), m_direction(direction), m_center(center) {}
    float radius() const { return m_radius; }
    float height() const { return m_height; }
    int direction() const { return m_direction; }
    Vector3 center() const { return m_center; }
    void SetRadius(float r) {
        m_radius = r;
        ShapeChanged();
    }
    void SetHeight(float h) {
        m_height = h;
        ShapeChanged();
    }

private:
    float m_radius, m_height;
    int m_direction;
    Vector3 m_center;
};

// A static concave triangle mesh (the inside of the tube); ray hits report texture coordinates.
class MeshCollider : public Collider {
public:
    explicit MeshCollider(MeshPtr mesh = nullptr) : m_mesh(std::move(mesh)) {}
    const MeshPtr& sharedMesh() const { return m_mesh; }
    void SetSharedMesh(MeshPtr m) {
        m_mesh = std::move(m);
        ShapeChanged();
    }

private:
    MeshPtr m_mesh;
};

struct ContactPoint {
    Vector3 point{0};
    Vector3 normal{0};
};

// What a collision message tells each side about the other.
struct Collision {
    Collider* collider = nullptr;     // the other collider
    Rigidbody* rigidbody = nullptr;   // the other body, if any
    GameObject* gameObject = nullptr; // the other collider's own object (its tag says what was hit)
    Transform* transform = nullptr;
    Vector3 relativeVelocity{0}; // this side's velocity minus the other's, before the impact
    ContactPoint contact;        // first contact point (none on exit)
    int contactCount = 0;
};

} // namespace platform
