// The Bullet world of one engine: keeps bodies and colliders in step with their transforms, steps the
// simulation inside each fixed update and delivers contact and trigger messages by diffing touching pairs.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsKeys.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

struct MeshShape;

class PhysicsWorld final : public EngineSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // The world of the current engine, added on first use.
    static PhysicsWorld& Get();
    // The world of the current engine, or nullptr when there is none (or no engine).
    static PhysicsWorld* Find();

    void FixedStep(float dt) override;
    void OnComponentDestroyed(Component& c) override;

    Vector3 gravity() const { return m_gravity; }
    void SetGravity(Vector3 g);
    void IgnoreLayerCollision(int a, int b, bool ignore);
    bool GetIgnoreLayerCollision(int a, int b) const;
    bool Raycast(Vector3 origin, Vector3 direction, RaycastHit* hit, float maxDistance, int layerMask,
                 bool hitTriggers);

    // Registration, called by the components as they are enabled and disabled (keyed to them).
    void AddBody(Rigidbody& rb, ComponentKey);
    void RemoveBody(Rigidbody& rb, ComponentKey);
    void AddCollider(Collider& c, ComponentKey);
    void RemoveCollider(Collider& c, ComponentKey);
    void ColliderChanged(Collider& c, ComponentKey);       // shape, size or trigger flag changed
    void BodySettingsChanged(Rigidbody& rb, ComponentKey); // mass, kinematic, gravity, drag, constraints

    // Body state for the Rigidbody accessors (backend must exist).
    Vector3 BodyVelocity(const Rigidbody& rb, ComponentKey) const;
    Vector3 BodyAngularVelocity(const Rigidbody& rb, ComponentKey) const;
    void SetBodyVelocity(Rigidbody& rb, Vector3 v, ComponentKey);
    void SetBodyAngularVelocity(Rigidbody& rb, Vector3 w, ComponentKey);
    void AddBodyForce(Rigidbody& rb, Vector3 f, ForceMode mode, ComponentKey);
    void AddBodyTorque(Rigidbody& rb, Vector3 t, ForceMode mode, ComponentKey);
    bool BodySleeping(const Rigidbody& rb, ComponentKey) const;
    void WakeBody(Rigidbody& rb, ComponentKey);

    size_t bodyCount() const { return m_bodies.size(); }
    size_t colliderCount() const { return m_colliderById.size(); }
    size_t touchingPairCount() const { return m_prev.size(); }
    size_t meshTreeCount() const; // triangle trees kept (one per distinct live mesh)

    struct Impl;

private:
    struct Pair {
        uint32_t a = 0, b = 0; // collider ids, a < b
        bool trigger = false;
        uint8_t notified = 0; // bit 0: side a got its begin, bit 1: side b
        uint32_t order = 0;   // report order within the step
        int contactCount = 0;
        Vector3 point{0};
        Vector3 normal{0};           // from b toward a
        Vector3 relativeVelocity{0}; // velocity of a minus velocity of b
    };
    struct Event {
        Pair pair;
        bool begin = false;
        bool cancelled = false;
    };

    void SyncFromTransforms();
    void CollectContacts(bool lastSubstep);
    void DiffPairs();
    void DispatchEvents();
    void DeliverBegin(Event& e);
    void DeliverEnd(const Pair& p, bool toA, bool toB);
    void Send(Collider::Backend& self, Collider::Backend& other, const Pair& p, bool begin, bool selfIsA);
    void EndPairsOf(uint32_t colliderId);
    Pair* FindPrev(uint32_t a, uint32_t b);

    void Attach(Collider::Backend& c);
    void Detach(Collider::Backend& c);
    Rigidbody::Backend* NearestBody(const Collider& c) const;
    void RebuildShape(Collider::Backend& c);
    // Takes a new scale in place (true): a mesh collider through its scaling, a primitive made again
    // where it stands; other shapes are rebuilt.
    bool Rescale(Collider::Backend& c, Vector3 scale);
    void Reshape(Collider::Backend& c); // a collider with its own object, rebuilt at its new scale
    std::shared_ptr<const MeshShape> MeshShapeFor(const MeshPtr& mesh);
    void RefreshMass(Rigidbody::Backend& b);
    void UpdateBodyShape(Rigidbody::Backend& b);
    void ReinsertBody(Rigidbody::Backend& b);
    void ReinsertObject(Collider::Backend& c);
    void ReinsertAll();
    void ReleaseRetired();
    void RemoveFromList(std::vector<Collider::Backend*>& list, Collider::Backend* c);

    std::unique_ptr<Impl> m_impl;
    Vector3 m_gravity{0, -9.81f, 0};
    uint32_t m_ignore[32] = {}; // bit j of m_ignore[i]: layers i and j do not collide
    uint32_t m_nextId = 1;
    uint32_t m_stepCount = 0;
    // Owners of every backend. Bodies sorted by hierarchy depth (parents write back first).
    std::vector<std::unique_ptr<Rigidbody::Backend>> m_bodies;
    std::unordered_map<uint32_t, std::unique_ptr<Collider::Backend>> m_colliderById;
    std::vector<Collider::Backend*> m_separates; // colliders with their own collision object
    // While the world steps or delivers messages it is locked: backends removed meanwhile (a handler
    // disabling a collider) stay alive here until the step is over, so no caller holds a freed one.
    bool m_locked = false;
    std::vector<std::unique_ptr<Rigidbody::Backend>> m_retiredBodies;
    std::vector<std::unique_ptr<Collider::Backend>> m_retiredColliders;
    // Pairs a removed collider was in, taken out of m_prev before their ends go out (one list per
    // nesting level: a handler may remove another collider; a deque keeps outer levels in place).
    std::deque<std::vector<Pair>> m_endScratch;
    size_t m_endDepth = 0;
    std::vector<Pair> m_prev, m_cur; // touching pairs of the last step, and being collected
    std::vector<Event> m_events;
    size_t m_eventCursor = 0;
    bool m_dispatching = false;
};

} // namespace platform
