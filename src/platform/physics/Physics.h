// Global physics settings and queries on the current engine's physics world.
#pragma once
#include "platform/math/Math.h"

namespace platform {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    Vector3 point{0};
    Vector3 normal{0};
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    Transform* transform = nullptr;
    Vector2 textureCoord{0}; // mesh colliders only: the UV at the hit
    int triangleIndex = -1;
};

class Physics {
public:
    static constexpr int AllLayers = -1;
    static constexpr int DefaultRaycastLayers = ~(1 << 2); // everything but "Ignore Raycast"

    static Vector3 gravity();
    static void SetGravity(Vector3 g);
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                        float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                        bool hitTriggers = false);
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
                        int layerMask = DefaultRaycastLayers);
    // The game has no 2D colliders: always no hit.
    static bool Raycast2D(Vector2 origin, Vector2 direction, float maxDistance = Mathf::Infinity);
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
};

} // namespace platform
