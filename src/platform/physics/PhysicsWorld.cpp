// The Bullet world of one engine. One fixed step (PhysicsStep.cpp):
//  1. bodies and colliders pick up transform, layer and scale changes (static and kinematic ones follow
//     their transforms; a moved dynamic body is teleported);
//  2. the world advances in equal substeps of about 1/200 s while a dynamic body with colliders is awake
//     (at most MAX_SUBSTEPS, so a longer fixed step gets longer substeps), else in one step; kinematic
//     bodies sweep between their poses and touching pairs are collected after each substep;
//  3. dynamic bodies write their poses back to their transforms, parents before children;
//  4. touching pairs are diffed against the last step and begin/end messages go to both sides
//     (PhysicsContacts.cpp).
// Shapes, bodies, colliders and ray casts live in their own files beside this one.
#include "platform/physics/PhysicsWorld_internal.h"

namespace platform {

using namespace physics_detail;

// ---- creation -------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : m_impl(std::make_unique<Impl>()) {
    m_impl->world.setGravity(ToBt(m_gravity));
    m_prev.reserve(256);
    m_cur.reserve(1024);
    m_events.reserve(64);
}

PhysicsWorld::~PhysicsWorld() {
    // Components normally leave before the world; release whatever is still registered.
    for (auto& [id, c] : m_colliderById) {
        Detach(*c);
        c->owner->SetBackend(nullptr, {});
    }
    m_colliderById.clear();
    for (auto& b : m_bodies) {
        if (b->inWorld) m_impl->world.removeRigidBody(b->body.get());
        b->owner->SetBackend(nullptr, {});
    }
    m_bodies.clear();
}

size_t PhysicsWorld::meshTreeCount() const {
    size_t n = 0;
    for (const auto& [mesh, tree] : m_impl->meshShapes) n += tree.expired() ? 0 : 1;
    return n;
}

void PhysicsWorld::ReleaseRetired() {
    m_retiredColliders.clear();
    m_retiredBodies.clear();
}

PhysicsWorld& PhysicsWorld::Get() {
    Engine& e = Engine::Current();
    if (auto* w = e.GetSystem<PhysicsWorld>()) return *w;
    return *e.AddSystem(std::make_unique<PhysicsWorld>());
}

PhysicsWorld* PhysicsWorld::Find() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->GetSystem<PhysicsWorld>() : nullptr;
}

// ---- settings -------------------------------------------------------------------------------------------

void PhysicsWorld::SetGravity(Vector3 g) {
    m_gravity = g;
    m_impl->world.setGravity(ToBt(g)); // bodies with gravity off carry BT_DISABLE_WORLD_GRAVITY
    for (auto& b : m_bodies)
        if (b->owner->useGravity() && !b->owner->isKinematic()) b->body->activate(true);
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    uint32_t oldA = m_ignore[a];
    if (ignore) {
        m_ignore[a] |= 1u << b;
        m_ignore[b] |= 1u << a;
    } else {
        m_ignore[a] &= ~(1u << b);
        m_ignore[b] &= ~(1u << a);
    }
    if (oldA != m_ignore[a]) ReinsertAll();
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (m_ignore[a] >> b) & 1u;
}

void PhysicsWorld::OnComponentDestroyed(Component& comp) {
    // Disabling already unregisters; this catches components destroyed without ever being disabled.
    if (auto* rb = dynamic_cast<Rigidbody*>(&comp))
        RemoveBody(*rb, {});
    else if (auto* c = dynamic_cast<Collider*>(&comp))
        RemoveCollider(*c, {});
}

} // namespace platform
