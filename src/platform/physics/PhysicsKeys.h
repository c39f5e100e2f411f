// Passkeys of the physics layer: a call that takes one can only be made by the classes the key names,
// so the wiring between components and the world stays out of reach of game code.
#pragma once

namespace platform {

class PhysicsWorld;
class Rigidbody;
class Collider;

// Only the world attaches and detaches a component's backend.
class WorldKey {
    friend class PhysicsWorld;
    WorldKey() = default;
};

// Only bodies and colliders (and the world itself) register and reach body state.
class ComponentKey {
    friend class PhysicsWorld;
    friend class Rigidbody;
    friend class Collider;
    ComponentKey() = default;
};

} // namespace platform
