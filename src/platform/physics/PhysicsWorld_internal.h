// What the physics sources share and nothing else includes: the Bullet world of one engine, its pair
// filter and dispatcher, tuning constants and small conversions.
#pragma once
#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

#include "platform/core/Assert.h"
#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsBackend_internal.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform::physics_detail {

inline constexpr float MAX_SUBSTEP = 1.f / 200.f;
inline constexpr int MAX_SUBSTEPS = 8;
inline constexpr float ROLLING_FRICTION = 0.02f;
inline constexpr float TELEPORT_DISTANCE = 2; // a kinematic body moved further in one fixed step jumps
inline constexpr float RAY_CAP = 1e5f;        // an "infinite" ray stops here

inline btTransform PoseOf(const Transform& t) {
    return btTransform(ToBt(t.rotation()), ToBt(t.position()));
}

inline Vector3 AbsScale(const Transform& t) {
    return glm::abs(t.lossyScale());
}

// A scaled mesh shape divides by its scale: a ring popping in from nothing starts just above zero.
inline btVector3 MeshScaling(Vector3 s) {
    return ToBt(glm::max(s, Vector3(1e-4f)));
}

inline Vector3 CenterOf(const Collider& c) {
    if (auto* s = dynamic_cast<const SphereCollider*>(&c)) return s->center();
    if (auto* b = dynamic_cast<const BoxCollider*>(&c)) return b->center();
    if (auto* k = dynamic_cast<const CapsuleCollider*>(&c)) return k->center();
    return Vector3(0);
}

inline bool IsMesh(const Collider& c) {
    return dynamic_cast<const MeshCollider*>(&c) != nullptr;
}

inline int Depth(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent())
        ++d;
    return d;
}

inline int LayerBit(int layer) {
    return static_cast<int>(1u << (static_cast<unsigned>(layer) & 31u));
}

inline PhysicsProxy* ProxyOf(const btCollisionObject* o) {
    return o ? static_cast<PhysicsProxy*>(o->getUserPointer()) : nullptr;
}

// Layer matrix (through group and mask) plus: never two parts of one body, never two static colliders.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask)) return false;
        if (!(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) return false;
        auto* a = ProxyOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        auto* b = ProxyOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        if (!a || !b) return true;
        return a->body != b->body;
    }
};

// Pairs that only report (triggers, kinematic or static against kinematic or static) need no contact
// for the solver: they are tested once per fixed step, on its last substep, like any engine at 50 Hz.
struct Dispatcher : btCollisionDispatcher {
    explicit Dispatcher(btCollisionConfiguration* c) : btCollisionDispatcher(c) {}
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        if (!lastSubstep && !needsResponse(a, b)) return false;
        return btCollisionDispatcher::needsCollision(a, b);
    }
    bool lastSubstep = true;
};

// Made first in every world: puts Bullet on a heap that reuses freed blocks (PhysicsHeap.cpp).
struct BulletHeap {
    BulletHeap();
};

} // namespace platform::physics_detail

namespace platform {

struct PhysicsWorld::Impl {
    physics_detail::BulletHeap heap; // before any Bullet member
    btDefaultCollisionConfiguration config;
    physics_detail::Dispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    physics_detail::PairFilter filter;
    // Trees of the meshes colliders have used; an entry lapses when its mesh is gone.
    std::unordered_map<const Mesh*, std::shared_ptr<const MeshShape>> meshShapes;

    Impl() {
        world.getPairCache()->setOverlapFilterCallback(&filter);
        // Sleeping and static objects keep their bounds; the world refreshes moved static ones itself.
        world.setForceUpdateAllAabbs(false);
        // Penetration is resolved by position only (split impulses), never by velocity: otherwise a landing
        // body is kicked back out, separates for a step and its contact flickers off and on.
        world.getSolverInfo().m_splitImpulse = 1;
        world.getSolverInfo().m_splitImpulsePenetrationThreshold = 0;
    }
};

} // namespace platform
