// Ray casts against the world.
#include "platform/physics/PhysicsWorld_internal.h"

namespace platform {

using namespace physics_detail;

// ---- ray casts ------------------------------------------------------------------------------------------

namespace {

// Casts a ray through Bullet and turns the closest hit into a RaycastHit. ClosestRay filters
// candidates by layer and trigger flag, and keeps the shape index that Bullet's own callback
// drops. Raycast reads that index in one of two ways: as the child of a compound body, to find the
// collider, or as the triangle of a mesh, to interpolate its texture coordinate.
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
        // Overwritten with each nearer hit, so it matches the closest one at the end; shapes that
        // give no part info leave -1.
        m_index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return f;
    }

    int m_mask;
    bool m_triggers;
    int m_index = -1;
};

} // namespace

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit* hit, float maxDistance,
                           int layerMask, bool hitTriggers) {
    float len = glm::length(direction);
    // Written as a negated comparison so that a NaN length is refused along with a zero one.
    if (!(len > 0) || !(maxDistance > 0) || std::isnan(maxDistance)) return false;
    Vector3 dir = direction / len;
    // An infinite maxDistance is allowed; the cap keeps the ray's end point finite.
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
    // The direction is unit length, so the fraction scales straight to distance: 0.25 of a 50-unit
    // ray is 12.5.
    hit->distance = cb.m_closestHitFraction * dist;
    hit->collider = c->owner;
    hit->rigidbody = c->body ? c->body->owner : nullptr;
    hit->transform = &c->owner->transform();
    // The collider needs its own collision object here, as its pose is used below; in a compound
    // the index would name a child, not a triangle.
    if (c->mesh && c->object && cb.m_index >= 0 && size_t(cb.m_index) < c->mesh->triangleCount()) {
        const Mesh& mesh = *c->mesh;
        hit->triangleIndex = cb.m_index;
        // Three indices per triangle: triangle 4 reads entries 12, 13 and 14.
        size_t t = size_t(cb.m_index) * 3;
        uint32_t i0 = mesh.triangles[t], i1 = mesh.triangles[t + 1], i2 = mesh.triangles[t + 2];
        // Without one uv per vertex, textureCoord keeps its default.
        if (mesh.uv.size() == mesh.vertices.size()) {
            // Barycentric weights of the hit in the triangle, in the collider's (scaled) frame.
            btVector3 local = c->object->getWorldTransform().invXform(cb.m_hitPointWorld);
            auto vert = [&](uint32_t i) {
                const std::vector<btScalar>& mv = c->meshShape->vertices;
                return btVector3(mv[i * 3], mv[i * 3 + 1], mv[i * 3 + 2]) * ToBt(c->builtScale);
            };
            btVector3 a = vert(i0), b = vert(i1), d = vert(i2);
            btVector3 e0 = b - a, e1 = d - a, e2 = local - a;
            float d00 = e0.dot(e0), d01 = e0.dot(e1), d11 = e1.dot(e1), d20 = e2.dot(e0), d21 = e2.dot(e1);
            float den = d00 * d11 - d01 * d01;
            // The denominator nears zero for a triangle without area, which has no usable weights.
            // For corners (0,0), (2,0), (0,2) and a hit at (0.5,1) it is 16, giving v = 4/16 =
            // 0.25, w = 8/16 = 0.5 and u = 0.25.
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
