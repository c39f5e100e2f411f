// The fixed step: transforms into Bullet, the substeps, poses back into transforms.
#include "platform/physics/PhysicsWorld_internal.h"

namespace platform {

using namespace physics_detail;

// ---- the step -------------------------------------------------------------------------------------------

void PhysicsWorld::SyncFromTransforms() {
    ++m_stepCount;
    for (auto& b : m_bodies) {
        Transform& t = b->owner->transform();
        if (b->owner->gameObject().layer() != b->layer) ReinsertBody(*b);
        if (b->owner->isKinematic()) {
            b->kinematicFrom = b->kinematicTo;
            if (t.version() != b->writtenVersion) {
                b->kinematicTo = PoseOf(t);
                b->writtenVersion = t.version();
                t.hasChanged = false;
                // A jump (a reset to the start) is a teleport, not a sweep that would bat debris away.
                if ((b->kinematicTo.getOrigin() - b->kinematicFrom.getOrigin()).length2() >
                    TELEPORT_DISTANCE * TELEPORT_DISTANCE) {
                    b->kinematicFrom = b->kinematicTo;
                    b->body->setInterpolationWorldTransform(b->kinematicTo);
                }
            }
        } else if (t.version() != b->writtenVersion) {
            // Moved by game code: teleport, without a sweep from the old pose.
            btTransform pose = PoseOf(t);
            b->body->setWorldTransform(pose);
            b->body->setInterpolationWorldTransform(pose);
            b->body->activate(true);
            b->writtenVersion = t.version();
        }
        // Colliders on child objects follow their own transforms inside the compound.
        bool compoundMoved = false;
        for (auto* c : b->children) {
            const Transform& ct = c->owner->transform();
            if (ct.version() == c->seenVersion) continue;
            c->seenVersion = ct.version();
            if (AbsScale(ct) != c->builtScale) {
                ColliderChanged(*c->owner,
                                {}); // rare (a ring popping in): the shape is rebuilt at its new size
                compoundMoved = true;
                break;
            }
            if (&ct == &t) continue; // on the body's own object: fixed in the body's frame
            // A direct child that kept its local pose only moved with the body: nothing to update.
            bool direct = ct.parent() == &t;
            if (direct && c->localValid && ct.localPosition() == c->localPosition &&
                ct.localRotation() == c->localRotation)
                continue;
            c->localPosition = ct.localPosition();
            c->localRotation = ct.localRotation();
            c->localValid = direct;
            btTransform offset(btQuaternion::getIdentity(), ToBt(CenterOf(*c->owner) * c->builtScale));
            btTransform local = PoseOf(t).inverse() * PoseOf(ct) * offset;
            const btTransform& old = c->childLocal;
            if ((local.getOrigin() - old.getOrigin()).length2() > 1e-12f ||
                std::fabs(local.getRotation().dot(old.getRotation())) < 1 - 1e-7f) {
                c->childLocal = local;
                b->compound->updateChildTransform(c->childIndex, local, false);
                compoundMoved = true;
            }
        }
        if (compoundMoved) {
            b->compound->recalculateLocalAabb();
            b->body->activate(true);
        }
    }
    bool movedStatic = false;
    for (size_t i = 0; i < m_separates.size(); ++i) {
        Collider::Backend* c = m_separates[i];
        Transform& ct = c->owner->transform();
        if (c->owner->gameObject().layer() != c->layer) ReinsertObject(*c);
        if (ct.version() == c->seenVersion) continue;
        c->seenVersion = ct.version();
        ct.hasChanged = false;
        if (Vector3 s = AbsScale(ct); s != c->builtScale && !Rescale(*c, s)) {
            ColliderChanged(*c->owner, {});
            continue; // the list slot now holds another collider: it catches up next step
        }
        btTransform offset(btQuaternion::getIdentity(), ToBt(CenterOf(*c->owner) * c->builtScale));
        c->object->setWorldTransform(PoseOf(ct) * offset);
        m_impl->world.updateSingleAabb(c->object.get());
        if (!c->body) {
            movedStatic = true;
            c->movedAt = m_stepCount;
        }
    }
    if (!movedStatic) return;
    // Bullet wakes bodies that kinematic bodies touch, not those that moved static colliders touch.
    auto& disp = m_impl->dispatcher;
    for (int i = 0, n = disp.getNumManifolds(); i < n; ++i) {
        btPersistentManifold* m = disp.getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        auto moved = [this](const btCollisionObject* o) {
            PhysicsProxy* p = ProxyOf(o);
            return p && p->collider && !p->collider->body && p->collider->movedAt == m_stepCount;
        };
        btCollisionObject* a = const_cast<btCollisionObject*>(m->getBody0());
        btCollisionObject* b = const_cast<btCollisionObject*>(m->getBody1());
        if (!a->isActive() && moved(b)) a->activate();
        if (!b->isActive() && moved(a)) b->activate();
    }
}

void PhysicsWorld::FixedStep(float dt) {
    if (dt <= 0) return;
    m_locked = true;
    SyncFromTransforms();
    auto& world = m_impl->world;
    // Equal substeps: the same count every step keeps the motion free of beat jitter. They exist for
    // colliding dynamic bodies (a single 0.02 s step lets small ones sink into the tube wall); with none
    // awake, kinematic and report-only pairs need one step, as they are tested once per step anyway.
    bool substep = false;
    for (auto& b : m_bodies)
        if (!b->owner->isKinematic() && b->body->isActive() &&
            (!b->children.empty() || !b->separates.empty())) {
            substep = true;
            break;
        }
    int n = substep ? std::clamp(int(std::ceil(dt / MAX_SUBSTEP - 1e-3f)), 1, MAX_SUBSTEPS) : 1;
    float h = dt / float(n);
    m_cur.clear();
    for (int i = 0; i < n; ++i) {
        float f = float(i + 1) / float(n);
        for (auto& b : m_bodies) {
            btRigidBody& body = *b->body;
            if (b->owner->isKinematic()) {
                btTransform pose;
                pose.setOrigin(b->kinematicFrom.getOrigin().lerp(b->kinematicTo.getOrigin(), f));
                pose.setRotation(b->kinematicFrom.getRotation().slerp(b->kinematicTo.getRotation(), f));
                body.setWorldTransform(pose);
            } else if (body.isActive()) {
                b->preVelocity = body.getLinearVelocity();
                if (!b->force.isZero()) body.applyCentralForce(b->force);
                if (!b->torque.isZero()) body.applyTorque(b->torque);
                if (!b->angularAccel.isZero())
                    body.setAngularVelocity(body.getAngularVelocity() + b->angularAccel * h);
            }
        }
        m_impl->dispatcher.lastSubstep = i == n - 1;
        world.stepSimulation(h, 0);
        for (auto& b : m_bodies) {
            btRigidBody& body = *b->body;
            if (b->owner->isKinematic() || !body.isActive()) continue;
            const Rigidbody& rb = *b->owner;
            if (rb.drag() > 0) body.setLinearVelocity(body.getLinearVelocity() / (1 + rb.drag() * h));
            btVector3 w = body.getAngularVelocity();
            if (rb.angularDrag() > 0) w /= (1 + rb.angularDrag() * h);
            float len = w.length(), cap = rb.maxAngularVelocity();
            if (len > cap && len > 0) w *= cap / len;
            body.setAngularVelocity(w);
        }
        CollectContacts(i == n - 1);
    }
    // Write dynamic poses back, parents first (the list is sorted by depth).
    for (auto& b : m_bodies) {
        b->force.setZero();
        b->torque.setZero();
        b->angularAccel.setZero();
        if (b->owner->isKinematic()) continue;
        btRigidBody& body = *b->body;
        Transform& t = b->owner->transform();
        if (body.isActive() || t.version() != b->writtenVersion) {
            const btTransform& pose = body.getWorldTransform();
            t.SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
        }
        b->writtenVersion = t.version();
        t.hasChanged = false;
    }
    DiffPairs();
    DispatchEvents();
    m_locked = false;
    ReleaseRetired();
}

} // namespace platform
