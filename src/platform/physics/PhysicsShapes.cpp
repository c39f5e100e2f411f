// Bullet shapes for the collider kinds, built at the collider's current scale.
#include "platform/physics/PhysicsWorld_internal.h"

namespace platform {

using namespace physics_detail;

// ---- shapes ---------------------------------------------------------------------------------------------

std::shared_ptr<const MeshShape> PhysicsWorld::MeshShapeFor(const MeshPtr& mesh) {
    auto& cache = m_impl->meshShapes;
    if (auto it = cache.find(mesh.get()); it != cache.end()) {
        std::shared_ptr<const MeshShape> shared = it->second.lock();
        if (shared && shared->meshId == mesh->id() && shared->meshVersion == mesh->version()) return shared;
        cache.erase(it);
    }
    // Lapsed entries go when a new tree is made, so the cache stays as small as the meshes in use.
    for (auto it = cache.begin(); it != cache.end();)
        it = it->second.expired() ? cache.erase(it) : std::next(it);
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

bool PhysicsWorld::Rescale(Collider::Backend& c, Vector3 scale) {
    if (!c.meshShape || !c.shape) return false;
    c.shape->setLocalScaling(MeshScaling(scale));
    c.builtScale = scale;
    return true;
}

void PhysicsWorld::RebuildShape(Collider::Backend& c) {
    const Collider& col = *c.owner;
    Vector3 s = AbsScale(col.transform());
    c.builtScale = s;
    c.shape.reset();
    c.meshShape.reset();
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
