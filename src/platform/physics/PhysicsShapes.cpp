// Bullet shapes for the collider kinds, built at the collider's current scale.
#include "platform/physics/PhysicsWorld_internal.h"

namespace platform {

using namespace physics_detail;

// ---- shapes ---------------------------------------------------------------------------------------------

std::shared_ptr<const MeshShape> PhysicsWorld::MeshShapeFor(const MeshPtr& mesh) {
    auto& cache = m_impl->meshShapes;
    if (auto it = cache.find(mesh.get()); it != cache.end()) {
        const MeshShape& known = *it->second;
        if (known.mesh.lock() == mesh && known.meshId == mesh->id() && known.meshVersion == mesh->version())
            return it->second;
        cache.erase(it);
    }
    // Trees of meshes that are gone leave when a new tree is made, so the cache holds live meshes only.
    for (auto it = cache.begin(); it != cache.end();)
        it = it->second->mesh.expired() ? cache.erase(it) : std::next(it);
    auto made = std::make_shared<MeshShape>();
    made->mesh = mesh;
    made->meshId = mesh->id();
    made->meshVersion = mesh->version();
    const size_t tris = mesh->triangleCount();
    made->vertices.reserve(mesh->vertices.size() * 3);
    for (const Vector3& v : mesh->vertices) {
        made->vertices.push_back(v.x);
        made->vertices.push_back(v.y);
        made->vertices.push_back(v.z);
    }
    made->indices.assign(mesh->triangles.begin(), mesh->triangles.begin() + long(tris * 3));
    made->array = std::make_unique<btTriangleIndexVertexArray>(
        int(tris), made->indices.data(), int(3 * sizeof(int)), int(mesh->vertices.size()),
        made->vertices.data(), int(3 * sizeof(btScalar)));
    made->tree = std::make_unique<btBvhTriangleMeshShape>(made->array.get(), true);
    cache[mesh.get()] = made;
    return made;
}

namespace {
// A primitive made again where the old one stands, at its new size: the collision object, the pairs and
// their algorithms keep pointing at it, and nothing is allocated (a diamond's scale pops every step).
template <class Shape, class... Args> void Remake(btCollisionShape& at, Args... args) {
    void* where = &at;
    at.~btCollisionShape();
    new (where) Shape(args...);
}

float SphereRadius(const SphereCollider& sp, Vector3 s) {
    return std::max(sp.radius() * std::max({s.x, s.y, s.z}), 1e-4f);
}

btVector3 BoxHalf(const BoxCollider& bx, Vector3 s) {
    return ToBt(glm::max(glm::abs(bx.size()) * s * 0.5f, Vector3(1e-4f)));
}

// Radius and the length between the caps; the height includes both caps.
std::pair<float, float> CapsuleSize(const CapsuleCollider& cp, Vector3 s) {
    const int axis = std::clamp(cp.direction(), 0, 2);
    const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    const float r = std::max(cp.radius() * across, 1e-4f);
    return {r, std::max(cp.height() * s[axis] - 2 * r, 0.f)};
}
} // namespace

bool PhysicsWorld::Rescale(Collider::Backend& c, Vector3 scale) {
    if (!c.shape) return false;
    const Collider& col = *c.owner;
    const int type = c.shape->getShapeType();
    if (c.meshShape) {
        c.shape->setLocalScaling(MeshScaling(scale));
    } else if (auto* sp = dynamic_cast<const SphereCollider*>(&col); sp && type == SPHERE_SHAPE_PROXYTYPE) {
        static_cast<btSphereShape&>(*c.shape).setUnscaledRadius(SphereRadius(*sp, scale));
    } else if (auto* bx = dynamic_cast<const BoxCollider*>(&col); bx && type == BOX_SHAPE_PROXYTYPE) {
        Remake<btBoxShape>(*c.shape, BoxHalf(*bx, scale));
    } else if (auto* cp = dynamic_cast<const CapsuleCollider*>(&col);
               cp && type == CAPSULE_SHAPE_PROXYTYPE &&
               static_cast<btCapsuleShape&>(*c.shape).getUpAxis() == std::clamp(cp->direction(), 0, 2)) {
        auto [r, cyl] = CapsuleSize(*cp, scale);
        if (cp->direction() == 0)
            Remake<btCapsuleShapeX>(*c.shape, r, cyl);
        else if (cp->direction() == 2)
            Remake<btCapsuleShapeZ>(*c.shape, r, cyl);
        else
            Remake<btCapsuleShape>(*c.shape, r, cyl);
    } else {
        return false;
    }
    c.shape->setUserPointer(&c.proxy);
    c.builtScale = scale;
    return true;
}

void PhysicsWorld::Reshape(Collider::Backend& c) {
    // The object keeps its place in the world: only its shape is swapped, and the pairs it is in drop
    // their cached collision state so the next step tests the new shape.
    RebuildShape(c);
    c.object->setCollisionShape(c.shape.get());
    if (btBroadphaseProxy* proxy = c.object->getBroadphaseHandle())
        m_impl->world.getPairCache()->cleanProxyFromPairs(proxy, &m_impl->dispatcher);
}

void PhysicsWorld::RebuildShape(Collider::Backend& c) {
    const Collider& col = *c.owner;
    Vector3 s = AbsScale(col.transform());
    c.builtScale = s;
    c.shape.reset();
    c.meshShape.reset();
    c.mesh.reset();
    if (auto* sp = dynamic_cast<const SphereCollider*>(&col)) {
        c.shape = std::make_unique<btSphereShape>(SphereRadius(*sp, s));
    } else if (auto* bx = dynamic_cast<const BoxCollider*>(&col)) {
        c.shape = std::make_unique<btBoxShape>(BoxHalf(*bx, s));
    } else if (auto* cp = dynamic_cast<const CapsuleCollider*>(&col)) {
        const int axis = std::clamp(cp->direction(), 0, 2);
        auto [r, cyl] = CapsuleSize(*cp, s);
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
            c.meshShape = MeshShapeFor(mesh);
            c.shape = std::make_unique<btScaledBvhTriangleMeshShape>(c.meshShape->tree.get(), MeshScaling(s));
        } else {
            c.shape = std::make_unique<btEmptyShape>();
        }
    } else {
        c.shape = std::make_unique<btEmptyShape>();
    }
    c.shape->setUserPointer(&c.proxy);
}

} // namespace platform
