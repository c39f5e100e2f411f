// Static physics settings and queries, forwarded to the current engine's world.
#include "platform/physics/Physics.h"

#include "platform/physics/PhysicsWorld.h"

namespace platform {

// Each call except Raycast2D goes straight to the world that PhysicsWorld::Get returns at that
// moment, so no settings or results are kept here.
Vector3 Physics::gravity() {
    return PhysicsWorld::Get().gravity();
}

void Physics::SetGravity(Vector3 g) {
    PhysicsWorld::Get().SetGravity(g);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      bool hitTriggers) {
    return PhysicsWorld::Get().Raycast(origin, direction, &hit, maxDistance, layerMask, hitTriggers);
}

// Passes a null hit because the caller wants just yes or no, and leaves triggers out; a query that
// must see triggers needs the other overload with hitTriggers set.
bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask) {
    return PhysicsWorld::Get().Raycast(origin, direction, nullptr, maxDistance, layerMask, false);
}

bool Physics::Raycast2D(Vector2, Vector2, float) {
    return false;
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    PhysicsWorld::Get().IgnoreLayerCollision(a, b, ignore);
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    return PhysicsWorld::Get().GetIgnoreLayerCollision(a, b);
}

} // namespace platform
