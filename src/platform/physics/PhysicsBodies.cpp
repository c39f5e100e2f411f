// Rigid bodies: registration, mass and settings, their compound shape, and the state the Rigidbody
// accessors read and write.
#include "platform/physics/PhysicsWorld_internal.h"

namespace platform {

using namespace physics_detail;

// ---- bodies ---------------------------------------------------------------------------------------------

void PhysicsWorld::RemoveFromList(std::vector<Collider::Backend*>& list, Collider::Backend* c) {
    // Erases in place, so the rest of the list keeps its order; a collider that isn't in the list
    // is ignored.
    auto it = std::find(list.begin(), list.end(), c);
    if (it != list.end()) list.erase(it);
}

// Bullet takes the collision group and mask when an object is added, so a changed layer or ignore
// table takes effect through this remove and add. The mask is the complement of the layer's ignore
// row: a row with just bit 5 set gives a mask with every bit but 5.
void PhysicsWorld::ReinsertBody(Rigidbody::Backend& b) {
    auto& w = m_impl->world;
    if (b.inWorld) w.removeRigidBody(b.body.get());
    b.layer = b.owner->gameObject().layer();
    w.addRigidBody(b.body.get(), LayerBit(b.layer), int(~m_ignore[b.layer & 31]));
    b.inWorld = true;
}

void PhysicsWorld::ReinsertObject(Collider::Backend& c) {
    auto& w = m_impl->world;
    // The broadphase handle is non-null while the object is in a world, so it does the job that
    // inWorld does for bodies.
    if (c.object->getBroadphaseHandle()) w.removeCollisionObject(c.object.get());
    c.layer = c.owner->gameObject().layer();
    w.addCollisionObject(c.object.get(), LayerBit(c.layer), int(~m_ignore[c.layer & 31]));
}

void PhysicsWorld::ReinsertAll() {
    // Colliders inside a compound need no pass of their own: Bullet filters them by their body's
    // group and mask.
    for (auto& b : m_bodies)
        ReinsertBody(*b);
    for (auto* c : m_separates)
        ReinsertObject(*c);
}

// Brings the Bullet body in line with the component: mass, inertia, sweep settings, frozen axes
// and gravity. It can be called again at any time, and has to be after the child shapes change,
// because inertia and sweep size come from the shape in use.
void PhysicsWorld::RefreshMass(Rigidbody::Backend& b) {
    Rigidbody& rb = *b.owner;
    btRigidBody& body = *b.body;
    int flags = body.getCollisionFlags();
    if (rb.isKinematic()) {
        // Zero mass makes the body immovable to the solver, and the velocities are cleared so that
        // none of the old dynamic motion stays behind. With deactivation disabled it keeps being
        // processed even when it stands still.
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.forceActivationState(DISABLE_DEACTIVATION);
        body.setCcdMotionThreshold(0);
    } else {
        body.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        // Bullet treats a mass of exactly 0 as static, so the floor keeps a dynamic body dynamic.
        float mass = std::max(rb.mass(), 1e-6f);
        btVector3 inertia(0, 0, 0);
        btVector3 lo, hi;
        if (b.compound->getNumChildShapes() > 0) {
            const btCollisionShape* shape = b.body->getCollisionShape();
            shape->calculateLocalInertia(mass, inertia);
            shape->getAabb(btTransform::getIdentity(), lo, hi);
        }
        // A solid sphere has inertia 2/5 * m * r * r, which for r = 0.5 is 0.1 * m, so mass 2
        // gives 0.2 on each axis. The negated test also sends a NaN inertia here, since NaN > 0 is
        // false. A zero on an axis would otherwise stop torque from turning the body about it.
        if (b.compound->getNumChildShapes() == 0 || !(inertia.x() > 0 && inertia.y() > 0 && inertia.z() > 0))
            inertia = btVector3(1, 1, 1) * (0.1f * mass); // a 0.5 sphere, until colliders arrive
        body.setMassProps(mass, inertia);
        // The world-space inverse inertia is cached, so it has to be recomputed from the new local
        // values.
        body.updateInertiaTensor();
        body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0);
        // Small bodies sweep a sphere when they move more than about their own size in one substep.
        if (b.compound->getNumChildShapes() > 0) {
            btVector3 half = (hi - lo) * 0.5f;
            // The thinnest half extent decides. Bounds with half sizes 0.5, 0.2 and 0.3 give inner
            // = 0.2: sweeping starts at 0.2 of motion per substep, with a sphere of radius 0.16
            // that fits inside the shape. At 1 or more the threshold is 0, which turns sweeping
            // off.
            float inner = std::min({half.x(), half.y(), half.z()});
            if (inner > 0 && inner < 1.f) {
                body.setCcdMotionThreshold(inner);
                body.setCcdSweptSphereRadius(inner * 0.8f);
            } else {
                body.setCcdMotionThreshold(0);
            }
        }
    }
    unsigned k = rb.constraints();
    using namespace RigidbodyConstraints;
    // A factor of 0 cancels the solver's impulses on that axis. The velocity and force setters
    // below multiply by the same factors, as Bullet's velocity setters don't apply them.
    body.setLinearFactor(btVector3((k & FreezePositionX) ? 0.f : 1.f, (k & FreezePositionY) ? 0.f : 1.f,
                                   (k & FreezePositionZ) ? 0.f : 1.f));
    body.setAngularFactor(btVector3((k & FreezeRotationX) ? 0.f : 1.f, (k & FreezeRotationY) ? 0.f : 1.f,
                                    (k & FreezeRotationZ) ? 0.f : 1.f));
    body.setDamping(0, 0); // drag is applied per substep, as an engine-style 1 / (1 + drag * dt)
    if (rb.useGravity()) {
        // The flag decides whether adding the body to the world gives it the world's gravity.
        // Without it, a body with useGravity off would start to fall after its next ReinsertBody.
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(ToBt(m_gravity));
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
}

void PhysicsWorld::UpdateBodyShape(Rigidbody::Backend& b) {
    // A body made of one centred primitive on its own object uses that shape directly: Bullet sweeps
    // only convex shapes (continuous collision), and a compound culls its children's contacts by their
    // bare bounds, which drops a resting contact as soon as the body lifts a hair.
    btCollisionShape* want = b.compound.get();
    // The child's offset is lost when its shape is used directly, so it has to sit exactly at the
    // body's origin: same object and zero center. The compound is kept up to date meanwhile, so
    // going back to it needs no rebuild. With no children left the compound is chosen, which frees
    // the body from the departing collider's shape.
    if (b.children.size() == 1) {
        Collider::Backend& c = *b.children[0];
        if (&c.owner->gameObject() == &b.owner->gameObject() && CenterOf(*c.owner) == Vector3(0))
            want = c.shape.get();
    }
    if (b.body->getCollisionShape() == want) return;
    b.body->setCollisionShape(want);
    b.direct = want != b.compound.get();
    // Leaving and re-entering the world drops the contact pairs cached for the old shape.
    if (b.inWorld) ReinsertBody(b);
}

// Registers the body and gathers the colliders that belong to it; a second call does nothing. The
// backend is heap allocated, so the pointers to it and to its proxy stay good while m_bodies grows
// or shifts.
void PhysicsWorld::AddBody(Rigidbody& rb, ComponentKey) {
    if (rb.backend()) return;
    auto owned = std::make_unique<Rigidbody::Backend>();
    Rigidbody::Backend* b = owned.get();
    b->owner = &rb;
    b->proxy.body = b;
    b->compound = std::make_unique<btCompoundShape>();
    // Mass 1 and unit inertia are placeholders that RefreshMass replaces below.
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, b->compound.get(), btVector3(1, 1, 1));
    info.m_startWorldTransform = PoseOf(rb.transform());
    info.m_friction = 0.6f;
    b->body = std::make_unique<btRigidBody>(info);
    b->body->setUserPointer(&b->proxy);
    // Equal start and end poses mean no kinematic motion is pending.
    b->kinematicFrom = b->kinematicTo = info.m_startWorldTransform;
    b->writtenVersion = rb.transform().version();
    b->depth = Depth(rb.transform());
    // NearestBody skips a Rigidbody without a backend, so this has to come before the search for
    // colliders below.
    rb.SetBackend(b, {});
    RefreshMass(*b);
    if (!rb.isKinematic()) {
        b->body->setLinearVelocity(ToBt(rb.velocity()));
        b->body->setAngularVelocity(ToBt(rb.angularVelocity()));
    }
    // Parents first, so a parent's write-back never moves a child that was already written.
    auto at = std::upper_bound(m_bodies.begin(), m_bodies.end(), b->depth,
                               [](int d, const auto& o) { return d < o->depth; });
    // With depths 0, 1, 1, 3 in the list, a new body of depth 1 goes in at index 3, after its
    // equals and before the deeper one.
    m_bodies.insert(at, std::move(owned));
    ReinsertBody(*b);

    // Colliders below that now have this body as their nearest one move into it.
    std::vector<Collider*> below;
    rb.gameObject().GetComponentsInChildren<Collider>(below);
    for (Collider* c : below) {
        Collider::Backend* cb = c->backend();
        // Colliders that aren't registered are left alone, as AddCollider will find this body
        // itself. One that sits under a deeper registered body keeps that body.
        if (!cb || cb->body == b) continue;
        if (NearestBody(*c) != b) continue;
        Detach(*cb);
        Attach(*cb);
    }
}

void PhysicsWorld::RemoveBody(Rigidbody& rb, ComponentKey) {
    Rigidbody::Backend* b = rb.backend();
    if (!b) return;
    // Remember the motion so a body switched off and on again keeps it.
    Vector3 v = FromBt(b->body->getLinearVelocity()), w = FromBt(b->body->getAngularVelocity());
    // Detach edits both lists, so the members are copied first; the copy also serves to attach
    // them again once the body is gone.
    std::vector<Collider::Backend*> members = b->children;
    members.insert(members.end(), b->separates.begin(), b->separates.end());
    for (auto* c : members)
        Detach(*c);
    if (b->inWorld) m_impl->world.removeRigidBody(b->body.get());
    auto it = std::find_if(m_bodies.begin(), m_bodies.end(), [b](const auto& o) { return o.get() == b; });
    VORLIX_ASSERT(it != m_bodies.end() && "a registered body is in the world's list");
    // While m_locked is set the backend is parked instead of freed, so pointers still held to it
    // stay valid; the erase then removes an empty slot. Otherwise the erase frees it, and b must
    // not be used after that.
    if (m_locked) m_retiredBodies.push_back(std::move(*it));
    m_bodies.erase(it);
    // Has to be null before the members attach again, or NearestBody would return this same body.
    rb.SetBackend(nullptr, {});
    if (!rb.isKinematic()) {
        rb.SetVelocity(v);
        rb.SetAngularVelocity(w);
    }
    // Its colliders fall back to the next body up, or become static.
    for (auto* c : members)
        Attach(*c);
}

void PhysicsWorld::BodySettingsChanged(Rigidbody& rb, ComponentKey) {
    Rigidbody::Backend* b = rb.backend();
    if (!b) return;
    // Read from Bullet's flags before RefreshMass overwrites them; this is the one record of the
    // previous mode here.
    bool wasKinematic = (b->body->getCollisionFlags() & btCollisionObject::CF_KINEMATIC_OBJECT) != 0;
    RefreshMass(*b);
    if (wasKinematic != rb.isKinematic()) {
        // Bullet keeps static/kinematic and dynamic bodies in different lists: re-add.
        btTransform pose = PoseOf(rb.transform());
        // The interpolation pose and both kinematic poses are set along with the world pose, so
        // the change of mode doesn't leave a leftover movement between an old pose and this one.
        b->body->setWorldTransform(pose);
        b->body->setInterpolationWorldTransform(pose);
        b->kinematicFrom = b->kinematicTo = pose;
        b->writtenVersion = rb.transform().version();
        ReinsertBody(*b);
        RefreshMass(*b); // adding to the world resets gravity and activation
    }
}

// ---- body state -----------------------------------------------------------------------------------------

namespace {
// The getters and WakeBody get here for kinematic bodies too, while the setters and BodySleeping
// return earlier for those.
Rigidbody::Backend& BackendOf(const Rigidbody& rb) {
    VORLIX_ASSERT(rb.backend() && "body state is read and written only while the body is registered");
    return *rb.backend();
}
} // namespace

Vector3 PhysicsWorld::BodyVelocity(const Rigidbody& rb, ComponentKey) const {
    return FromBt(BackendOf(rb).body->getLinearVelocity());
}

Vector3 PhysicsWorld::BodyAngularVelocity(const Rigidbody& rb, ComponentKey) const {
    return FromBt(BackendOf(rb).body->getAngularVelocity());
}

void PhysicsWorld::SetBodyVelocity(Rigidbody& rb, Vector3 v, ComponentKey) {
    if (rb.isKinematic()) return;
    btRigidBody& body = *BackendOf(rb).body;
    body.setLinearVelocity(ToBt(v) * body.getLinearFactor()); // frozen axes stay frozen
    // Setting zero velocity doesn't wake a sleeping body, so code that clears velocity every frame
    // lets it rest.
    if (v != Vector3(0)) body.activate(true);
}

void PhysicsWorld::SetBodyAngularVelocity(Rigidbody& rb, Vector3 w, ComponentKey) {
    if (rb.isKinematic()) return;
    btRigidBody& body = *BackendOf(rb).body;
    float len = glm::length(w), cap = rb.maxAngularVelocity();
    // Shortens the vector and keeps its axis: length 14 with a cap of 7 is scaled by 0.5. The len
    // > 0 test rules out a division by zero.
    if (len > cap && len > 0) w *= cap / len;
    body.setAngularVelocity(ToBt(w) * body.getAngularFactor());
    if (w != Vector3(0)) body.activate(true);
}

// Force and Acceleration add up in b.force for the coming fixed step, while Impulse and
// VelocityChange alter the velocity at once, so BodyVelocity shows them right away.
void PhysicsWorld::AddBodyForce(Rigidbody& rb, Vector3 f, ForceMode mode, ComponentKey) {
    if (rb.isKinematic()) return;
    Rigidbody::Backend& b = BackendOf(rb);
    btRigidBody& body = *b.body;
    btVector3 v = ToBt(f) * body.getLinearFactor();
    switch (mode) {
    case ForceMode::Force:
        b.force += v;
        break;
    case ForceMode::Acceleration:
        // Turned into a force so that both modes share one sum: acceleration 3 on mass 2 adds 6.
        // The mass floor matches the one in RefreshMass.
        b.force += v * std::max(rb.mass(), 1e-6f);
        break;
    case ForceMode::Impulse:
        // An impulse of 6 on mass 2 has inverse mass 0.5 and adds 3 to the velocity.
        body.setLinearVelocity(body.getLinearVelocity() + v * body.getInvMass());
        break;
    case ForceMode::VelocityChange:
        body.setLinearVelocity(body.getLinearVelocity() + v);
        break;
    }
    body.activate(true);
}

void PhysicsWorld::AddBodyTorque(Rigidbody& rb, Vector3 t, ForceMode mode, ComponentKey) {
    if (rb.isKinematic()) return;
    Rigidbody::Backend& b = BackendOf(rb);
    btRigidBody& body = *b.body;
    btVector3 v = ToBt(t) * body.getAngularFactor();
    switch (mode) {
    case ForceMode::Force:
        b.torque += v;
        break;
    case ForceMode::Acceleration:
        // Kept apart from b.torque, because turning it into a torque would take the full inertia
        // tensor and not just a factor like the mass.
        b.angularAccel += v;
        break;
    case ForceMode::Impulse:
        // The world-space tensor depends on the body's current rotation, so the same impulse can
        // turn it differently in another pose.
        body.setAngularVelocity(body.getAngularVelocity() + body.getInvInertiaTensorWorld() * v);
        break;
    case ForceMode::VelocityChange:
        body.setAngularVelocity(body.getAngularVelocity() + v);
        break;
    }
    body.activate(true);
}

bool PhysicsWorld::BodySleeping(const Rigidbody& rb, ComponentKey) const {
    return !rb.isKinematic() && !BackendOf(rb).body->isActive();
}

void PhysicsWorld::WakeBody(Rigidbody& rb, ComponentKey) {
    // Forced activation still leaves a DISABLE_DEACTIVATION state in place, so a kinematic body
    // stays permanently awake.
    BackendOf(rb).body->activate(true);
}

} // namespace platform
