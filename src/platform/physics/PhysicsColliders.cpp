// Colliders: which body each belongs to, joining its compound or standing as its own collision object.
#include "platform/physics/PhysicsWorld_internal.h"

namespace platform {

using namespace physics_detail;

// ---- colliders ------------------------------------------------------------------------------------------

Rigidbody::Backend* PhysicsWorld::NearestBody(const Collider& c) const {
    // The search starts at the collider's own object and goes up to the root. Dead bodies and
    // those without a backend are passed over, so a disabled body lets the next one up take the
    // collider; null means it is static.
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        for (auto& comp : t->gameObject().components()) {
            auto* rb = dynamic_cast<Rigidbody*>(comp.get());
            if (rb && rb->IsAlive() && rb->backend()) return rb->backend();
        }
    }
    return nullptr;
}

// Expects a detached collider. It picks the body afresh, rebuilds the shape and then takes one of
// two routes: into the compound, or onto a collision object of its own.
void PhysicsWorld::Attach(Collider::Backend& c) {
    Collider& col = *c.owner;
    Rigidbody::Backend* b = NearestBody(col);
    c.body = b;
    c.proxy.body = b;
    c.proxy.collider = &c;
    RebuildShape(c);
    // The poses carry no scale, so the center is scaled by hand: 0.5 at scale 2 becomes an offset
    // of 1.
    Vector3 center = CenterOf(col) * c.builtScale;
    btTransform offset(btQuaternion::getIdentity(), ToBt(center));
    c.seenVersion = col.transform().version();
    if (b && !col.isTrigger() && !IsMesh(col)) {
        // A solid primitive joins its body's compound.
        c.childLocal = PoseOf(b->owner->transform()).inverse() * PoseOf(col.transform()) * offset;
        c.localValid = false;
        b->compound->addChildShape(c.childLocal, c.shape.get());
        c.childIndex = b->compound->getNumChildShapes() - 1;
        b->children.push_back(&c);
        // Bullet holds friction and restitution per body, so the collider attached last sets them
        // for the whole compound.
        b->body->setFriction(col.friction());
        b->body->setRestitution(col.bounciness());
        // A little rolling resistance: round debris in a tube would otherwise rock forever.
        b->body->setRollingFriction(ROLLING_FRICTION);
        b->body->setSpinningFriction(ROLLING_FRICTION);
        // The shape is chosen before RefreshMass, which reads inertia and bounds from the shape in
        // use.
        UpdateBodyShape(*b);
        RefreshMass(*b);
        b->body->activate(true);
        return;
    }
    c.object = std::make_unique<btCollisionObject>();
    c.object->setCollisionShape(c.shape.get());
    c.object->setUserPointer(&c.proxy);
    c.object->setWorldTransform(PoseOf(col.transform()) * offset);
    c.object->setFriction(col.friction());
    c.object->setRestitution(col.bounciness());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    // Overlaps are still detected, but the solver pushes nothing apart.
    if (col.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    c.object->setCollisionFlags(flags);
    // Static colliders sleep (Bullet skips them against sleeping bodies); a body's own triggers and meshes
    // stay awake so a kinematic body reports them against static colliders too.
    c.object->forceActivationState(b ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    if (b) b->separates.push_back(&c);
    c.separateIndex = m_separates.size();
    m_separates.push_back(&c);
    ReinsertObject(c);
}

void PhysicsWorld::Detach(Collider::Backend& c) {
    // Goes by what the collider holds and not by isTrigger, which SetTrigger has already changed
    // by the time ColliderChanged gets here.
    if (c.object) {
        // The world keeps a raw pointer, so the object leaves it before being freed.
        if (c.object->getBroadphaseHandle()) m_impl->world.removeCollisionObject(c.object.get());
        c.object.reset();
        size_t i = c.separateIndex;
        if (i < m_separates.size() && m_separates[i] == &c) {
            // Fills the gap with the last entry: removing index 1 of 4 moves entry 3 to 1 and
            // updates its separateIndex. For the last entry this is a harmless self-assignment.
            m_separates[i] = m_separates.back();
            m_separates[i]->separateIndex = i;
            m_separates.pop_back();
        }
        if (c.body) RemoveFromList(c.body->separates, &c);
    } else if (c.body && c.childIndex >= 0) {
        Rigidbody::Backend& b = *c.body;
        int i = c.childIndex;
        // Bullet swaps the last child into the removed slot; mirror that.
        b.compound->removeChildShapeByIndex(i);
        // From A, B, C, removing A leaves C, B, and C's childIndex becomes 0.
        b.children[size_t(i)] = b.children.back();
        b.children[size_t(i)]->childIndex = i;
        b.children.pop_back();
        UpdateBodyShape(b);
        RefreshMass(b);
        b.body->activate(true);
    }
    c.childIndex = -1;
    c.body = nullptr;
    c.proxy.body = nullptr;
}

void PhysicsWorld::AddCollider(Collider& col, ComponentKey) {
    if (col.backend()) return;
    auto owned = std::make_unique<Collider::Backend>();
    Collider::Backend* c = owned.get();
    c->owner = &col;
    // The id is the map key, and the map holds a pointer to the backend, so its address survives
    // rehashing.
    c->id = m_nextId++;
    col.SetBackend(c, {});
    m_colliderById.emplace(c->id, std::move(owned));
    Attach(*c);
}

void PhysicsWorld::RemoveCollider(Collider& col, ComponentKey) {
    Collider::Backend* c = col.backend();
    if (!c) return;
    // Pairs are ended first, while the id still leads to a registered collider.
    EndPairsOf(c->id);
    Detach(*c);
    auto it = m_colliderById.find(c->id);
    VORLIX_ASSERT(it != m_colliderById.end() && "a registered collider is in the world's map");
    // As with bodies, a locked world parks the backend so that pointers to it outlive the erase.
    if (m_locked) m_retiredColliders.push_back(std::move(it->second));
    m_colliderById.erase(it);
    col.SetBackend(nullptr, {});
}

void PhysicsWorld::ColliderChanged(Collider& col, ComponentKey) {
    Collider::Backend* c = col.backend();
    if (!c) return;
    // A full round trip, since a changed trigger flag can move the collider between the compound
    // and its own object. The backend and its id stay the same.
    Detach(*c);
    Attach(*c);
}

} // namespace platform
