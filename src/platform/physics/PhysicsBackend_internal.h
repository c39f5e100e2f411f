// Bullet-side state of bodies and colliders. Only the physics sources include this (and Bullet): the
// public headers name these types but never show them.
#pragma once
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

// What a Bullet collision object stands for: a body's compound (collider null) or one collider's own object.
struct PhysicsProxy {
    Rigidbody::Backend* body = nullptr;
    Collider::Backend* collider = nullptr;
};

inline btVector3 ToBt(Vector3 v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vector3 FromBt(const btVector3& v) {
    return Vector3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(Quaternion q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quaternion FromBt(const btQuaternion& q) {
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}

// One mesh's triangle tree at scale 1, shared by every mesh collider of that mesh (and version): a
// collider wraps it in a scaled shape, so a scale that animates never rebuilds the tree.
struct MeshShape {
    MeshPtr mesh;
    uint64_t meshId = 0;
    uint32_t meshVersion = 0;
    std::vector<btScalar> vertices; // the unscaled vertex copy Bullet reads
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> tree;
};

struct Collider::Backend {
    Collider* owner = nullptr;
    uint32_t id = 0;
    // Mesh colliders: the shared tree (declared before `shape`, which points into it) and its mesh.
    std::shared_ptr<const MeshShape> meshShape;
    MeshPtr mesh;
    std::unique_ptr<btCollisionShape> shape;
    Vector3 builtScale{1};
    // Own collision object: triggers, meshes and colliders without a body. Null while in a compound.
    std::unique_ptr<btCollisionObject> object;
    size_t separateIndex = 0;
    Rigidbody::Backend* body = nullptr; // the body it belongs to, if any
    int childIndex = -1;                // index in the body's compound
    btTransform childLocal = btTransform::getIdentity();
    uint32_t seenVersion = ~0u; // transform version last synced
    Vector3 localPosition{0};   // for a direct child of the body: its local pose when synced
    Quaternion localRotation{1, 0, 0, 0};
    bool localValid = false;
    int layer = 0;
    uint32_t movedAt = 0; // fixed step in which a static collider last moved
    PhysicsProxy proxy;

    bool separate() const { return object != nullptr; }
};

struct Rigidbody::Backend {
    Rigidbody* owner = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<Collider::Backend*> children;  // parallel to the compound's child shapes
    std::vector<Collider::Backend*> separates; // triggers and meshes that belong to this body
    size_t listIndex = 0;
    uint32_t writtenVersion = ~0u; // transform version right after the last write-back
    btTransform kinematicFrom = btTransform::getIdentity(); // kinematic pose at the start of the step
    btTransform kinematicTo = btTransform::getIdentity();
    btVector3 force{0, 0, 0}; // accumulated for the coming fixed step (Force and Acceleration)
    btVector3 torque{0, 0, 0};
    btVector3 angularAccel{0, 0, 0};
    btVector3 preVelocity{0, 0, 0}; // linear velocity before the current substep
    int layer = 0;
    int depth = 0; // hierarchy depth: parents write back before children
    bool inWorld = false;
    bool direct = false; // the body uses its single collider's shape instead of the compound
    PhysicsProxy proxy;
};

} // namespace platform
