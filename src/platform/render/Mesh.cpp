/*
 * Gives each mesh a process-wide id and derives its normals and bounds from the arrays. Changes
 * are tracked by a version number that MarkChanged raises. bounds() recomputes the box only when
 * its stored version differs, so a direct edit to the vertices without MarkChanged leaves the old
 * box in place.
 */
#include "platform/render/Mesh.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<uint64_t> g_nextMeshId{1};
} // namespace

Mesh::Mesh() : m_id(g_nextMeshId++) {}

// The bounds are not copied: m_boundsVersion starts at 0, so the first bounds() call computes
// them.
Mesh::Mesh(const Mesh& o)
    : name(o.name), vertices(o.vertices), normals(o.normals), uv(o.uv), colors(o.colors),
      triangles(o.triangles), m_version(o.m_version), m_id(g_nextMeshId++) {}

Mesh& Mesh::operator=(const Mesh& o) {
    if (this == &o) return *this;
    name = o.name;
    vertices = o.vertices;
    normals = o.normals;
    uv = o.uv;
    colors = o.colors;
    triangles = o.triangles;
    // The mesh keeps its own id and raises its own version, since taking over o's could repeat a
    // number already seen.
    MarkChanged();
    return *this;
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3(0));
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        uint32_t a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        // Left-handed winding: clockwise seen from the front.
        Vector3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        // The cross product's length is twice the triangle's area, so larger triangles weigh more
        // in a shared vertex's normal.
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (auto& n : normals) n = Normalized(n);
    MarkChanged();
}

void Mesh::RecalculateBounds() { ComputeBounds(); }

const Bounds& Mesh::bounds() const {
    if (m_boundsVersion != m_version) ComputeBounds();
    return m_bounds;
}

void Mesh::ComputeBounds() const {
    m_boundsVersion = m_version;
    if (vertices.empty()) {
        m_bounds = {};
        return;
    }
    Vector3 lo = vertices[0], hi = vertices[0];
    for (auto& v : vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    m_bounds = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

} // namespace platform
