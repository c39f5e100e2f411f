// The Bullet world of one engine. One fixed step:
//  1. bodies and colliders pick up transform, layer and scale changes (static and kinematic ones follow
//     their transforms; a moved dynamic body is teleported);
//  2. the world advances in equal substeps of at most 1/200 s (kinematic bodies sweep between their poses),
//     collecting the touching pairs after each substep;
//  3. dynamic bodies write their poses back to their transforms, parents before children;
//  4. touching pairs are diffed against the last step and begin/end messages go to both sides.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsBackend.h"

namespace platform {

namespace {

constexpr float MAX_SUBSTEP = 1.f / 200.f;
constexpr int MAX_SUBSTEPS = 8;
constexpr float ROLLING_FRICTION = 0.02f;
constexpr float RAY_CAP = 1e5f; // an "infinite" ray stops here

btTransform PoseOf(const Transform& t) { return btTransform(ToBt(t.rotation()), ToBt(t.position())); }

Vector3 AbsScale(const Transform& t) { return glm::abs(t.lossyScale()); }

Vector3 CenterOf(const Collider& c) {
    if (auto* s = dynamic_cast<const SphereCollider*>(&c)) return s->center();
    if (auto* b = dynamic_cast<const BoxCollider*>(&c)) return b->center();
    if (auto* k = dynamic_cast<const CapsuleCollider*>(&c)) return k->center();
    return Vector3(0);
}

bool IsMesh(const Collider& c) { return dynamic_cast<const MeshCollider*>(&c) != nullptr; }

int Depth(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
    return d;
}

int LayerBit(int layer) { return static_cast<int>(1u << (static_cast<unsigned>(layer) & 31u)); }

PhysicsProxy* ProxyOf(const btCollisionObject* o) {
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

} // namespace

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;

    Impl() {
        world.getPairCache()->setOverlapFilterCallback(&filter);
        // Sleeping and static objects keep their bounds; the world refreshes moved static ones itself.
        world.setForceUpdateAllAabbs(false);
        // Contacts are resolved with split impulses so deep contacts do not bounce debris out.
        // Penetration is resolved by position only, never by velocity: otherwise a landing body is kicked
        // back out, separates for a step and its contact flickers off and on.
        world.getSolverInfo().m_splitImpulse = 1;
        world.getSolverInfo().m_splitImpulsePenetrationThreshold = 0;
    }
};

// ---- creation -------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : m_impl(std::make_unique<Impl>()) {
    m_impl->world.setGravity(ToBt(m_gravity));
    m_prev.reserve(256);
    m_cur.reserve(1024);
    m_events.reserve(64);
}

PhysicsWorld::~PhysicsWorld() {
    // Components normally leave before the world; release whatever is still registered.
    auto colliders = m_colliderById;
    for (auto& [id, c] : colliders) {
        Collider* owner = c->owner;
        Detach(*c);
        owner->SetBackend(nullptr);
        delete c;
    }
    auto bodies = m_bodies;
    for (auto* b : bodies) {
        if (b->inWorld) m_impl->world.removeRigidBody(b->body.get());
        b->owner->SetBackend(nullptr);
        delete b;
    }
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
    for (auto* b : m_bodies)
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

// ---- shapes ---------------------------------------------------------------------------------------------

void PhysicsWorld::RebuildShape(Collider::Backend& c) {
    const Collider& col = *c.owner;
    Vector3 s = AbsScale(col.transform());
    c.builtScale = s;
    c.shape.reset();
    c.meshArray.reset();
    c.meshVertices.clear();
    c.meshIndices.clear();
    c.mesh.reset();
    if (auto* sp = dynamic_cast<const SphereCollider*>(&col)) {
        float r = std::max(sp->radius() * std::max({s.x, s.y, s.z}), 1e-4f);
        c.shape = std::make_unique<btSphereShape>(r);
    } else if (auto* bx = dynamic_cast<const BoxCollider*>(&col)) {
        Vector3 half = glm::max(glm::abs(bx->size()) * s * 0.5f, Vector3(1e-4f));
        c.shape = std::make_unique<btBoxShape>(ToBt(half));
    } else if (auto* cp = dynamic_cast<const CapsuleCollider*>(&col)) {
        int axis = std::clamp(cp->direction(), 0, 2);
        float along = s[axis];
        float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
        float r = std::max(cp->radius() * across, 1e-4f);
        float cyl = std::max(cp->height() * along - 2 * r, 0.f); // the height includes both caps
        if (axis == 0)
            c.shape = std::make_unique<btCapsuleShapeX>(r, cyl);
        else if (axis == 2)
            c.shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
        else
            c.shape = std::make_unique<btCapsuleShape>(r, cyl);
    } else if (auto* mc = dynamic_cast<const MeshCollider*>(&col)) {
        const MeshPtr& mesh = mc->sharedMesh();
        size_t tris = mesh ? mesh->triangleCount() : 0;
        bool valid = tris > 0;
        if (valid)
            for (uint32_t i : mesh->triangles)
                if (i >= mesh->vertices.size()) valid = false; // a bad index would read past the vertices
        if (valid) {
            c.mesh = mesh;
            c.meshVertices.reserve(mesh->vertices.size() * 3);
            for (const Vector3& v : mesh->vertices) {
                c.meshVertices.push_back(v.x * s.x);
                c.meshVertices.push_back(v.y * s.y);
                c.meshVertices.push_back(v.z * s.z);
            }
            c.meshIndices.assign(mesh->triangles.begin(), mesh->triangles.begin() + long(tris * 3));
            c.meshArray = std::make_unique<btTriangleIndexVertexArray>(
                int(tris), c.meshIndices.data(), int(3 * sizeof(int)), int(mesh->vertices.size()),
                c.meshVertices.data(), int(3 * sizeof(btScalar)));
            c.shape = std::make_unique<btBvhTriangleMeshShape>(c.meshArray.get(), true);
        } else {
            c.shape = std::make_unique<btEmptyShape>();
        }
    } else {
        c.shape = std::make_unique<btEmptyShape>();
    }
    c.shape->setUserPointer(&c.proxy);
}

// ---- bodies ---------------------------------------------------------------------------------------------

void PhysicsWorld::RemoveFromList(std::vector<Rigidbody::Backend*>& list, Rigidbody::Backend* b) {
    auto it = std::find(list.begin(), list.end(), b);
    if (it != list.end()) list.erase(it);
}

void PhysicsWorld::RemoveFromList(std::vector<Collider::Backend*>& list, Collider::Backend* c) {
    auto it = std::find(list.begin(), list.end(), c);
    if (it != list.end()) list.erase(it);
}

void PhysicsWorld::ReinsertBody(Rigidbody::Backend& b) {
    auto& w = m_impl->world;
    if (b.inWorld) w.removeRigidBody(b.body.get());
    b.layer = b.owner->gameObject().layer();
    w.addRigidBody(b.body.get(), LayerBit(b.layer), int(~m_ignore[b.layer & 31]));
    b.inWorld = true;
}

void PhysicsWorld::ReinsertObject(Collider::Backend& c) {
    auto& w = m_impl->world;
    if (c.object->getBroadphaseHandle()) w.removeCollisionObject(c.object.get());
    c.layer = c.owner->gameObject().layer();
    w.addCollisionObject(c.object.get(), LayerBit(c.layer), int(~m_ignore[c.layer & 31]));
}

void PhysicsWorld::ReinsertAll() {
    for (auto* b : m_bodies) ReinsertBody(*b);
    for (auto* c : m_separates) ReinsertObject(*c);
}

void PhysicsWorld::RefreshMass(Rigidbody::Backend& b) {
    Rigidbody& rb = *b.owner;
    btRigidBody& body = *b.body;
    int flags = body.getCollisionFlags();
    if (rb.isKinematic()) {
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.forceActivationState(DISABLE_DEACTIVATION);
        body.setCcdMotionThreshold(0);
    } else {
        body.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        float mass = std::max(rb.mass(), 1e-6f);
        btVector3 inertia(0, 0, 0);
        btVector3 lo, hi;
        if (b.compound->getNumChildShapes() > 0) {
            const btCollisionShape* shape = b.body->getCollisionShape();
            shape->calculateLocalInertia(mass, inertia);
            shape->getAabb(btTransform::getIdentity(), lo, hi);
        }
        if (b.compound->getNumChildShapes() == 0 || !(inertia.x() > 0 && inertia.y() > 0 && inertia.z() > 0))
            inertia = btVector3(1, 1, 1) * (0.1f * mass); // a 0.5 sphere, until colliders arrive
        body.setMassProps(mass, inertia);
        body.updateInertiaTensor();
        body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0);
        // Small bodies sweep a sphere when they move more than about their own size in one substep.
        if (b.compound->getNumChildShapes() > 0) {
            btVector3 half = (hi - lo) * 0.5f;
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
    body.setLinearFactor(btVector3((k & FreezePositionX) ? 0.f : 1.f, (k & FreezePositionY) ? 0.f : 1.f,
                                   (k & FreezePositionZ) ? 0.f : 1.f));
    body.setAngularFactor(btVector3((k & FreezeRotationX) ? 0.f : 1.f, (k & FreezeRotationY) ? 0.f : 1.f,
                                    (k & FreezeRotationZ) ? 0.f : 1.f));
    body.setDamping(0, 0); // drag is applied per substep, as an engine-style 1 / (1 + drag * dt)
    if (rb.useGravity()) {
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
    if (b.children.size() == 1) {
        Collider::Backend& c = *b.children[0];
        if (&c.owner->gameObject() == &b.owner->gameObject() && CenterOf(*c.owner) == Vector3(0))
            want = c.shape.get();
    }
    if (b.body->getCollisionShape() == want) return;
    b.body->setCollisionShape(want);
    b.direct = want != b.compound.get();
    if (b.inWorld) ReinsertBody(b);
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
    if (rb.backend()) return;
    auto* b = new Rigidbody::Backend;
    b->owner = &rb;
    b->proxy.body = b;
    b->compound = std::make_unique<btCompoundShape>();
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, b->compound.get(), btVector3(1, 1, 1));
    info.m_startWorldTransform = PoseOf(rb.transform());
    info.m_friction = 0.6f;
    b->body = std::make_unique<btRigidBody>(info);
    b->body->setUserPointer(&b->proxy);
    b->kinematicFrom = b->kinematicTo = info.m_startWorldTransform;
    b->writtenVersion = rb.transform().version();
    b->depth = Depth(rb.transform());
    rb.SetBackend(b);
    RefreshMass(*b);
    if (!rb.isKinematic()) {
        b->body->setLinearVelocity(ToBt(rb.velocity()));
        b->body->setAngularVelocity(ToBt(rb.angularVelocity()));
    }
    // Parents first, so a parent's write-back never moves a child that was already written.
    auto at = std::upper_bound(m_bodies.begin(), m_bodies.end(), b->depth,
                               [](int d, const Rigidbody::Backend* o) { return d < o->depth; });
    m_bodies.insert(at, b);
    ReinsertBody(*b);

    // Colliders below that now have this body as their nearest one move into it.
    std::vector<Collider*> below;
    rb.gameObject().GetComponentsInChildren<Collider>(below);
    for (Collider* c : below) {
        Collider::Backend* cb = c->backend();
        if (!cb || cb->body == b) continue;
        if (NearestBody(*c, nullptr) != b) continue;
        Detach(*cb);
        Attach(*cb);
    }
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    Rigidbody::Backend* b = rb.backend();
    if (!b) return;
    // Remember the motion so a body switched off and on again keeps it.
    Vector3 v = FromBt(b->body->getLinearVelocity()), w = FromBt(b->body->getAngularVelocity());
    std::vector<Collider::Backend*> members = b->children;
    members.insert(members.end(), b->separates.begin(), b->separates.end());
    for (auto* c : members) Detach(*c);
    if (b->inWorld) m_impl->world.removeRigidBody(b->body.get());
    RemoveFromList(m_bodies, b);
    rb.SetBackend(nullptr);
    delete b;
    if (!rb.isKinematic()) {
        rb.SetVelocity(v);
        rb.SetAngularVelocity(w);
    }
    // Its colliders fall back to the next body up, or become static.
    for (auto* c : members) Attach(*c);
}

void PhysicsWorld::BodySettingsChanged(Rigidbody& rb) {
    Rigidbody::Backend* b = rb.backend();
    if (!b) return;
    bool wasKinematic = (b->body->getCollisionFlags() & btCollisionObject::CF_KINEMATIC_OBJECT) != 0;
    RefreshMass(*b);
    if (wasKinematic != rb.isKinematic()) {
        // Bullet keeps static/kinematic and dynamic bodies in different lists: re-add.
        btTransform pose = PoseOf(rb.transform());
        b->body->setWorldTransform(pose);
        b->body->setInterpolationWorldTransform(pose);
        b->kinematicFrom = b->kinematicTo = pose;
        b->writtenVersion = rb.transform().version();
        ReinsertBody(*b);
        RefreshMass(*b);
        // Triggers and meshes of a kinematic body need to stay awake to report against static ones.
    }
}

// ---- colliders ------------------------------------------------------------------------------------------

Rigidbody::Backend* PhysicsWorld::NearestBody(const Collider& c, const Rigidbody* except) const {
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        for (auto& comp : t->gameObject().components()) {
            auto* rb = dynamic_cast<Rigidbody*>(comp.get());
            if (rb && rb != except && rb->IsAlive() && rb->backend()) return rb->backend();
        }
    }
    return nullptr;
}

void PhysicsWorld::Attach(Collider::Backend& c) {
    Collider& col = *c.owner;
    Rigidbody::Backend* b = NearestBody(col, nullptr);
    c.body = b;
    c.proxy.body = b;
    c.proxy.collider = &c;
    RebuildShape(c);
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
        b->body->setFriction(col.friction());
        b->body->setRestitution(col.bounciness());
        // A little rolling resistance: round debris in a tube would otherwise rock forever.
        b->body->setRollingFriction(ROLLING_FRICTION);
        b->body->setSpinningFriction(ROLLING_FRICTION);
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
    if (c.object) {
        if (c.object->getBroadphaseHandle()) m_impl->world.removeCollisionObject(c.object.get());
        c.object.reset();
        size_t i = c.separateIndex;
        if (i < m_separates.size() && m_separates[i] == &c) {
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

void PhysicsWorld::AddCollider(Collider& col) {
    if (col.backend()) return;
    auto* c = new Collider::Backend;
    c->owner = &col;
    c->id = m_nextId++;
    col.SetBackend(c);
    m_colliderById.emplace(c->id, c);
    Attach(*c);
}

void PhysicsWorld::RemoveCollider(Collider& col) {
    Collider::Backend* c = col.backend();
    if (!c) return;
    EndPairsOf(c->id);
    Detach(*c);
    m_colliderById.erase(c->id);
    col.SetBackend(nullptr);
    delete c;
}

void PhysicsWorld::ColliderChanged(Collider& col) {
    Collider::Backend* c = col.backend();
    if (!c) return;
    Detach(*c);
    Attach(*c);
}

void PhysicsWorld::OnComponentDestroyed(Component& comp) {
    // Disabling already unregisters; this catches components destroyed without ever being disabled.
    if (auto* rb = dynamic_cast<Rigidbody*>(&comp)) RemoveBody(*rb);
    else if (auto* c = dynamic_cast<Collider*>(&comp)) RemoveCollider(*c);
}

// ---- body state -----------------------------------------------------------------------------------------

Vector3 PhysicsWorld::BodyVelocity(const Rigidbody& rb) const {
    return FromBt(rb.backend()->body->getLinearVelocity());
}

Vector3 PhysicsWorld::BodyAngularVelocity(const Rigidbody& rb) const {
    return FromBt(rb.backend()->body->getAngularVelocity());
}

void PhysicsWorld::SetBodyVelocity(Rigidbody& rb, Vector3 v) {
    if (rb.isKinematic()) return;
    btRigidBody& body = *rb.backend()->body;
    body.setLinearVelocity(ToBt(v) * body.getLinearFactor()); // frozen axes stay frozen
    if (v != Vector3(0)) body.activate(true);
}

void PhysicsWorld::SetBodyAngularVelocity(Rigidbody& rb, Vector3 w) {
    if (rb.isKinematic()) return;
    btRigidBody& body = *rb.backend()->body;
    float len = glm::length(w), cap = rb.maxAngularVelocity();
    if (len > cap && len > 0) w *= cap / len;
    body.setAngularVelocity(ToBt(w) * body.getAngularFactor());
    if (w != Vector3(0)) body.activate(true);
}

void PhysicsWorld::AddBodyForce(Rigidbody& rb, Vector3 f, ForceMode mode) {
    if (rb.isKinematic()) return;
    Rigidbody::Backend& b = *rb.backend();
    btRigidBody& body = *b.body;
    btVector3 v = ToBt(f) * body.getLinearFactor();
    switch (mode) {
        case ForceMode::Force: b.force += v; break;
        case ForceMode::Acceleration: b.force += v * std::max(rb.mass(), 1e-6f); break;
        case ForceMode::Impulse: body.setLinearVelocity(body.getLinearVelocity() + v * body.getInvMass()); break;
        case ForceMode::VelocityChange: body.setLinearVelocity(body.getLinearVelocity() + v); break;
    }
    body.activate(true);
}

void PhysicsWorld::AddBodyTorque(Rigidbody& rb, Vector3 t, ForceMode mode) {
    if (rb.isKinematic()) return;
    Rigidbody::Backend& b = *rb.backend();
    btRigidBody& body = *b.body;
    btVector3 v = ToBt(t) * body.getAngularFactor();
    switch (mode) {
        case ForceMode::Force: b.torque += v; break;
        case ForceMode::Acceleration: b.angularAccel += v; break;
        case ForceMode::Impulse:
            body.setAngularVelocity(body.getAngularVelocity() + body.getInvInertiaTensorWorld() * v);
            break;
        case ForceMode::VelocityChange: body.setAngularVelocity(body.getAngularVelocity() + v); break;
    }
    body.activate(true);
}

bool PhysicsWorld::BodySleeping(const Rigidbody& rb) const {
    return !rb.isKinematic() && !rb.backend()->body->isActive();
}

void PhysicsWorld::WakeBody(Rigidbody& rb) { rb.backend()->body->activate(true); }

// ---- the step -------------------------------------------------------------------------------------------

void PhysicsWorld::SyncFromTransforms() {
    ++m_stepCount;
    for (auto* b : m_bodies) {
        Transform& t = b->owner->transform();
        if (b->owner->gameObject().layer() != b->layer) ReinsertBody(*b);
        if (b->owner->isKinematic()) {
            b->kinematicFrom = b->kinematicTo;
            if (t.version() != b->writtenVersion) {
                b->kinematicTo = PoseOf(t);
                b->writtenVersion = t.version();
                t.hasChanged = false;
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
            if (&ct == &t || ct.version() == c->seenVersion) continue;
            c->seenVersion = ct.version();
            if (AbsScale(ct) != c->builtScale) {
                ColliderChanged(*c->owner); // rare: a scaled child rebuilds its shape
                compoundMoved = true;
                break;
            }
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
        if (AbsScale(ct) != c->builtScale) {
            ColliderChanged(*c->owner);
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
    SyncFromTransforms();
    auto& world = m_impl->world;
    // Equal substeps: the same count every step keeps the motion free of beat jitter.
    int n = std::clamp(int(std::ceil(dt / MAX_SUBSTEP - 1e-3f)), 1, MAX_SUBSTEPS);
    float h = dt / float(n);
    m_substep = h;
    m_cur.clear();
    for (int i = 0; i < n; ++i) {
        float f = float(i + 1) / float(n);
        for (auto* b : m_bodies) {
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
        for (auto* b : m_bodies) {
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
    for (auto* b : m_bodies) {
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
}

void PhysicsWorld::CollectContacts(bool lastSubstep) {
    auto& disp = m_impl->dispatcher;
    int count = disp.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = disp.getManifoldByIndexInternal(i);
        int points = m->getNumContacts();
        if (points <= 0) continue;
        // Pairs with both sides asleep cannot change within the step, and report-only pairs are only
        // tested on the last substep (their earlier points are last step's): the last substep has them.
        if (!lastSubstep && ((!m->getBody0()->isActive() && !m->getBody1()->isActive()) ||
                             !disp.needsResponse(m->getBody0(), m->getBody1())))
            continue;
        PhysicsProxy* pa = ProxyOf(m->getBody0());
        PhysicsProxy* pb = ProxyOf(m->getBody1());
        if (!pa || !pb) continue;
        const btManifoldPoint& pt = m->getContactPoint(0);
        auto pick = [](PhysicsProxy* p, int index) -> Collider::Backend* {
            if (p->collider) return p->collider;
            auto& kids = p->body->children;
            if (kids.empty()) return nullptr;
            if (p->body->direct) return kids[0];
            return (index >= 0 && size_t(index) < kids.size()) ? kids[size_t(index)] : kids[0];
        };
        Collider::Backend* ca = pick(pa, pt.m_index0);
        Collider::Backend* cb = pick(pb, pt.m_index1);
        if (!ca || !cb || ca == cb) continue;
        // Velocities from before the substep's solve: what the bodies hit each other with.
        auto velocityOf = [](const PhysicsProxy* p) {
            if (!p->body) return Vector3(0);
            const Rigidbody::Backend& b = *p->body;
            return FromBt(b.owner->isKinematic() ? b.body->getLinearVelocity() : b.preVelocity);
        };
        Pair p;
        Vector3 normal = FromBt(pt.m_normalWorldOnB); // points from body1 toward body0
        Vector3 rel = velocityOf(pa) - velocityOf(pb);
        if (ca->id < cb->id) {
            p.a = ca->id;
            p.b = cb->id;
            p.normal = normal;
            p.relativeVelocity = rel;
        } else {
            p.a = cb->id;
            p.b = ca->id;
            p.normal = -normal;
            p.relativeVelocity = -rel;
        }
        p.trigger = ca->owner->isTrigger() || cb->owner->isTrigger();
        p.point = FromBt(pt.getPositionWorldOnB());
        p.contactCount = points;
        p.order = uint32_t(m_cur.size());
        m_cur.push_back(p);
    }
}

void PhysicsWorld::DiffPairs() {
    auto less = [](const Pair& x, const Pair& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; };
    auto same = [](const Pair& x, const Pair& y) { return x.a == y.a && x.b == y.b; };
    // Several substeps and manifolds may report one pair: keep the first (earliest) report.
    std::sort(m_cur.begin(), m_cur.end(), [&](const Pair& x, const Pair& y) {
        return less(x, y) || (same(x, y) && x.order < y.order);
    });
    m_cur.erase(std::unique(m_cur.begin(), m_cur.end(), same), m_cur.end());
    m_events.clear();
    size_t i = 0, j = 0;
    while (i < m_prev.size() || j < m_cur.size()) {
        if (j == m_cur.size() || (i < m_prev.size() && less(m_prev[i], m_cur[j]))) {
            m_events.push_back({m_prev[i], false, false});
            ++i;
        } else if (i == m_prev.size() || less(m_cur[j], m_prev[i])) {
            m_cur[j].notified = 0;
            m_events.push_back({m_cur[j], true, false});
            ++j;
        } else {
            m_cur[j].notified = m_prev[i].notified;
            ++i;
            ++j;
        }
    }
    m_prev.swap(m_cur);
    m_cur.clear();
}

PhysicsWorld::Pair* PhysicsWorld::FindPrev(uint32_t a, uint32_t b) {
    auto it = std::lower_bound(m_prev.begin(), m_prev.end(), std::make_pair(a, b),
                               [](const Pair& p, std::pair<uint32_t, uint32_t> k) {
                                   return p.a != k.first ? p.a < k.first : p.b < k.second;
                               });
    return (it != m_prev.end() && it->a == a && it->b == b) ? &*it : nullptr;
}

void PhysicsWorld::DispatchEvents() {
    if (m_events.empty()) return;
    m_dispatching = true;
    for (m_eventCursor = 0; m_eventCursor < m_events.size(); ++m_eventCursor) {
        Event& e = m_events[m_eventCursor];
        if (e.cancelled) continue;
        if (e.begin)
            DeliverBegin(e);
        else
            DeliverEnd(e.pair, e.pair.notified & 1u, e.pair.notified & 2u);
    }
    m_dispatching = false;
    m_events.clear();
    m_eventCursor = 0;
}

void PhysicsWorld::DeliverBegin(Event& e) {
    uint32_t ida = e.pair.a, idb = e.pair.b;
    for (int side = 0; side < 2; ++side) {
        // Re-checked each time: the first side's handlers may have removed either collider.
        Pair* live = FindPrev(ida, idb);
        if (!live) return;
        auto ia = m_colliderById.find(ida), ib = m_colliderById.find(idb);
        if (ia == m_colliderById.end() || ib == m_colliderById.end()) return;
        live->notified |= uint8_t(1u << side);
        Pair copy = *live;
        if (side == 0)
            Send(*ia->second, *ib->second, copy, true, true);
        else
            Send(*ib->second, *ia->second, copy, true, false);
    }
}

void PhysicsWorld::DeliverEnd(const Pair& p, bool toA, bool toB) {
    Pair copy = p;
    for (int side = 0; side < 2; ++side) {
        if (!(side == 0 ? toA : toB)) continue;
        auto ia = m_colliderById.find(copy.a), ib = m_colliderById.find(copy.b);
        if (ia == m_colliderById.end() || ib == m_colliderById.end()) return;
        if (side == 0)
            Send(*ia->second, *ib->second, copy, false, true);
        else
            Send(*ib->second, *ia->second, copy, false, false);
    }
}

void PhysicsWorld::Send(Collider::Backend& self, Collider::Backend& other, const Pair& p, bool begin,
                        bool selfIsA) {
    Engine* engine = Engine::CurrentOrNull();
    if (engine && engine->quitting()) return;
    Collider& me = *self.owner;
    Collider& them = *other.owner;
    GameObject* receivers[2] = {&me.gameObject(), nullptr};
    if (self.body && &self.body->owner->gameObject() != receivers[0])
        receivers[1] = &self.body->owner->gameObject();
    Collision col;
    if (!p.trigger) {
        col.collider = &them;
        col.rigidbody = other.body ? other.body->owner : nullptr;
        col.gameObject = &them.gameObject();
        col.transform = &them.transform();
        col.relativeVelocity = selfIsA ? p.relativeVelocity : -p.relativeVelocity;
        if (begin) {
            col.contact.point = p.point;
            col.contact.normal = selfIsA ? p.normal : -p.normal;
            col.contactCount = p.contactCount;
        }
    }
    Ref<Collider> otherRef(them);
    for (GameObject* go : receivers) {
        if (!go || !go->IsAlive() || !otherRef) continue;
        auto& comps = go->components();
        // Index loop: a handler may add components.
        for (size_t i = 0; i < comps.size(); ++i) {
            Component* c = comps[i].get();
            if (!c->IsAlive() || !otherRef) continue;
            if (p.trigger) {
                if (begin)
                    c->OnTriggerEnter(them);
                else
                    c->OnTriggerExit(them);
            } else {
                if (begin)
                    c->OnCollisionEnter(col);
                else
                    c->OnCollisionExit(col);
            }
        }
    }
}

void PhysicsWorld::EndPairsOf(uint32_t id) {
    // Ends still waiting in this step's dispatch go out now, while both colliders exist.
    if (m_dispatching)
        for (size_t k = m_eventCursor + 1; k < m_events.size(); ++k) {
            Event& e = m_events[k];
            if (e.cancelled || e.begin || (e.pair.a != id && e.pair.b != id)) continue;
            e.cancelled = true;
            bool aSurvives = e.pair.b == id;
            DeliverEnd(e.pair, aSurvives && (e.pair.notified & 1u), !aSurvives && (e.pair.notified & 2u));
        }
    // Touching pairs end: the survivor hears of it if it heard of the begin.
    for (size_t k = 0; k < m_prev.size();) {
        Pair p = m_prev[k];
        if (p.a != id && p.b != id) {
            ++k;
            continue;
        }
        m_prev.erase(m_prev.begin() + long(k));
        bool aSurvives = p.b == id;
        DeliverEnd(p, aSurvives && (p.notified & 1u), !aSurvives && (p.notified & 2u));
        k = 0; // handlers may have changed the list
    }
}

// ---- ray casts ------------------------------------------------------------------------------------------

namespace {

struct ClosestRay : btCollisionWorld::ClosestRayResultCallback {
    ClosestRay(const btVector3& from, const btVector3& to, int mask, bool triggers)
        : ClosestRayResultCallback(from, to), m_mask(mask), m_triggers(triggers) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!(proxy->m_collisionFilterGroup & m_mask)) return false;
        auto* p = ProxyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (p && p->collider && !m_triggers && p->collider->owner->isTrigger()) return false;
        return true;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // Triangle index for meshes; for compounds Bullet reports the child index in the same field.
        btScalar f = ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
        m_index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return f;
    }

    int m_mask;
    bool m_triggers;
    int m_index = -1;
};

} // namespace

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit* hit, float maxDistance, int layerMask,
                           bool hitTriggers) {
    float len = glm::length(direction);
    if (!(len > 0) || !(maxDistance > 0) || std::isnan(maxDistance)) return false;
    Vector3 dir = direction / len;
    float dist = std::min(maxDistance, RAY_CAP);
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * dist);
    ClosestRay cb(from, to, layerMask, hitTriggers);
    m_impl->dispatcher.lastSubstep = true;
    m_impl->world.rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    PhysicsProxy* p = ProxyOf(cb.m_collisionObject);
    if (!p) return false;
    Collider::Backend* c = p->collider;
    if (!c && p->body && !p->body->children.empty()) {
        auto& kids = p->body->children;
        bool indexed = !p->body->direct && cb.m_index >= 0 && size_t(cb.m_index) < kids.size();
        c = indexed ? kids[size_t(cb.m_index)] : kids[0];
    }
    if (!c) return false;
    if (!hit) return true;
    *hit = RaycastHit{};
    hit->point = FromBt(cb.m_hitPointWorld);
    hit->normal = glm::normalize(FromBt(cb.m_hitNormalWorld));
    hit->distance = cb.m_closestHitFraction * dist;
    hit->collider = c->owner;
    hit->rigidbody = c->body ? c->body->owner : nullptr;
    hit->transform = &c->owner->transform();
    if (c->mesh && c->object && cb.m_index >= 0 && size_t(cb.m_index) < c->mesh->triangleCount()) {
        const Mesh& mesh = *c->mesh;
        hit->triangleIndex = cb.m_index;
        size_t t = size_t(cb.m_index) * 3;
        uint32_t i0 = mesh.triangles[t], i1 = mesh.triangles[t + 1], i2 = mesh.triangles[t + 2];
        if (mesh.uv.size() == mesh.vertices.size()) {
            // Barycentric weights of the hit in the triangle, in the collider's (scaled) frame.
            btVector3 local = c->object->getWorldTransform().invXform(cb.m_hitPointWorld);
            auto vert = [&](uint32_t i) {
                return btVector3(c->meshVertices[i * 3], c->meshVertices[i * 3 + 1], c->meshVertices[i * 3 + 2]);
            };
            btVector3 a = vert(i0), b = vert(i1), d = vert(i2);
            btVector3 e0 = b - a, e1 = d - a, e2 = local - a;
            float d00 = e0.dot(e0), d01 = e0.dot(e1), d11 = e1.dot(e1), d20 = e2.dot(e0), d21 = e2.dot(e1);
            float den = d00 * d11 - d01 * d01;
            if (std::fabs(den) > 1e-20f) {
                float v = (d11 * d20 - d01 * d21) / den;
                float w = (d00 * d21 - d01 * d20) / den;
                float u = 1 - v - w;
                hit->textureCoord = mesh.uv[i0] * u + mesh.uv[i1] * v + mesh.uv[i2] * w;
            }
        }
    }
    return true;
}

} // namespace platform
