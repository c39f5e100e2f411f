/*
 * Builds meshes vertex by vertex for rings, tube, cap, diamonds and broken chunks. The shapes made
 * here choose each triangle's winding by comparing its cross product with the direction the face
 * should look, so corners can be listed in any consistent order round the face. They then go
 * through Finish for normals and bounds, whereas Merge joins finished meshes and keeps their
 * normals. Rolls are in degrees and become directions through TubeGeometry::DirectionAt, which
 * keeps arcs, tube and disc on the same angles.
 */
#include "content/ProceduralMeshes.h"

#include <cmath>

#include "content/TubeGeometry.h"

namespace content {

using platform::Mesh;
using platform::MeshPtr;
using platform::Vector2;
using platform::Vector3;

namespace {
// One flat or curved face: four corners and the way it faces; the winding follows the facing so
// normals come out right in the engine's left-handed convention.
void Quad(Mesh& m, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 facing, Vector2 uvA = {0, 0},
          Vector2 uvB = {1, 0}, Vector2 uvC = {1, 1}, Vector2 uvD = {0, 1}) {
    // Taken before the insert, so it is the index of corner a. Each quad adds its own four
    // vertices, so neighbouring faces share none.
    auto base = static_cast<uint32_t>(m.vertices.size());
    m.vertices.insert(m.vertices.end(), {a, b, c, d});
    m.uv.insert(m.uv.end(), {uvA, uvB, uvC, uvD});
    // The corners must go round the face in order, as it is cut along the diagonal from a to c. If
    // the cross product points against `facing`, both triangles are listed the other way round.
    Vector3 n = glm::cross(b - a, c - a);
    if (glm::dot(n, facing) >= 0) {
        m.triangles.insert(m.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    } else {
        m.triangles.insert(m.triangles.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
}

// Must run after the last triangle is added, since normals and bounds are worked out from the
// finished geometry.
MeshPtr Finish(MeshPtr m, const char* name) {
    m->name = name;
    m->RecalculateNormals();
    m->RecalculateBounds();
    return m;
}
} // namespace

// Walks the span in equal steps, adding four quads for each (front, back, inner and outer edge),
// then closes the two ends. `toDeg` may exceed 360, as it does for arcs that SolidArcs joined over
// roll 0.
MeshPtr ProceduralMeshes::Arc(float fromDeg, float toDeg, float rin, float rout, float halfZ) {
    auto m = std::make_shared<Mesh>();
    // Rounding up keeps a step from being wider than ARC_STEP: with a step of 10, a span of 45
    // would give 5 steps of 9 degrees. The lower bound of 1 avoids dividing by zero.
    const int steps = std::max(1, static_cast<int>(std::ceil((toDeg - fromDeg) / TubeGeometry::ARC_STEP)));
    for (int i = 0; i < steps; ++i) {
        float a0 = fromDeg + (toDeg - fromDeg) * static_cast<float>(i) / static_cast<float>(steps);
        // Uses the same formula as the next step's a0, so neighbouring quads meet without a crack.
        float a1 = fromDeg + (toDeg - fromDeg) * static_cast<float>(i + 1) / static_cast<float>(steps);
        Vector3 d0 = TubeGeometry::DirectionAt(a0), d1 = TubeGeometry::DirectionAt(a1);
        // The direction halfway through the step serves as the facing of both curved edges,
        // negated for the inner one.
        Vector3 mid = TubeGeometry::DirectionAt((a0 + a1) / 2);
        Vector3 f(0, 0, -halfZ), k(0, 0, halfZ);
        Quad(*m, d0 * rin + f, d1 * rin + f, d1 * rout + f, d0 * rout + f, {0, 0, -1}); // front, seen first
        Quad(*m, d0 * rin + k, d1 * rin + k, d1 * rout + k, d0 * rout + k, {0, 0, 1});
        Quad(*m, d0 * rin + f, d1 * rin + f, d1 * rin + k, d0 * rin + k, -mid);          // inner edge
        Quad(*m, d0 * rout + f, d1 * rout + f, d1 * rout + k, d0 * rout + k, mid);
    }
    for (float a : {fromDeg, toDeg}) {
        Vector3 d = TubeGeometry::DirectionAt(a);
        // Crossing the z axis with the radial direction gives the tangent of the circle; flipping
        // its sign at the far end makes the two caps face opposite ways. The exact comparison
        // works because `a` is a copy of one of the two values.
        Vector3 side = glm::cross(Vector3(0, 0, 1), d) * (a == fromDeg ? 1.f : -1.f);
        Vector3 f(0, 0, -halfZ), k(0, 0, halfZ);
        // The end caps face away from the arc's body, into the neighbouring gap.
        Vector3 out = -side;
        Quad(*m, d * rin + f, d * rout + f, d * rout + k, d * rin + k, out);
    }
    return Finish(m, "Arc");
}

// Appends the parts one after another; null parts are skipped, and an empty list gives a mesh
// without vertices. The parts need their normals already, because these are copied and not worked
// out again.
MeshPtr ProceduralMeshes::Merge(const std::vector<MeshPtr>& parts) {
    auto m = std::make_shared<Mesh>();
    for (const auto& p : parts) {
        if (!p) continue;
        auto base = static_cast<uint32_t>(m->vertices.size());
        m->vertices.insert(m->vertices.end(), p->vertices.begin(), p->vertices.end());
        m->normals.insert(m->normals.end(), p->normals.begin(), p->normals.end());
        m->uv.insert(m->uv.end(), p->uv.begin(), p->uv.end());
        // Indices count from the start of their own part, so they move up by the vertices already
        // there: after a part with 24 vertices, index 0 becomes 24.
        for (uint32_t t : p->triangles) m->triangles.push_back(base + t);
    }
    m->name = "Merged";
    m->RecalculateBounds();
    m->MarkChanged();
    return m;
}

// Lays out a grid of columns round the tube and rows along it, then joins neighbours into quads
// facing the axis. 8 sides and 1 length segment give 9 columns of 2 rows, so 18 vertices and 16
// triangles. `sides` must be above zero, as it is a divisor.
MeshPtr ProceduralMeshes::Tube(float radius, int sides, float length, int lengthSegments) {
    auto m = std::make_shared<Mesh>();
    const int rows = std::max(1, lengthSegments) + 1;
    // One column of vertices per corner, the seam doubled so u runs 0..1 without wrapping.
    for (int i = 0; i <= sides; ++i) {
        float roll = 360.f * static_cast<float>(i) / static_cast<float>(sides);
        Vector3 d = TubeGeometry::DirectionAt(roll);
        float u = static_cast<float>(i) / static_cast<float>(sides);
        for (int r = 0; r < rows; ++r) {
            float v = static_cast<float>(r) / static_cast<float>(rows - 1);
            // Row 0 lies at z = -length with v = 0 and the last row at z = 0 with v = 1.
            m->vertices.push_back(d * radius + Vector3(0, 0, -length * (1.f - v)));
            m->uv.push_back({u, v});
        }
    }
    for (int i = 0; i < sides; ++i) {
        Vector3 inward = -TubeGeometry::DirectionAt(360.f * (static_cast<float>(i) + 0.5f) / static_cast<float>(sides));
        for (int r = 0; r + 1 < rows; ++r) {
            // Vertices were stored column by column, so column i, row r is i * rows + r. With 2
            // rows, i = 3 and r = 0 give a = 6, b = 8, c = 9 and d = 7.
            auto a = static_cast<uint32_t>(i * rows + r);
            uint32_t b = a + static_cast<uint32_t>(rows), c = b + 1, d = a + 1;
            Vector3 pa = m->vertices[a], pb = m->vertices[b], pc = m->vertices[c];
            if (glm::dot(glm::cross(pb - pa, pc - pa), inward) >= 0)
                m->triangles.insert(m->triangles.end(), {a, b, c, a, c, d});
            else
                m->triangles.insert(m->triangles.end(), {a, c, b, a, d, c});
        }
    }
    return Finish(m, "Tube");
}

// A fan: vertex 0 is the centre and the rim follows from 1. The first rim point is stored again at
// the end, so the last triangle can use index sides + 1 without wrapping.
MeshPtr ProceduralMeshes::Disc(float radius, int sides) {
    auto m = std::make_shared<Mesh>();
    m->vertices.push_back(Vector3(0));
    m->uv.push_back({0.5f, 0.5f});
    for (int i = 0; i <= sides; ++i) {
        Vector3 d = TubeGeometry::DirectionAt(360.f * static_cast<float>(i) / static_cast<float>(sides));
        m->vertices.push_back(d * radius);
        // Maps the disc into the texture's square, with the centre at (0.5, 0.5) and the rim
        // touching the edges.
        m->uv.push_back({0.5f + d.x * 0.5f, 0.5f + d.y * 0.5f});
    }
    for (int i = 1; i <= sides; ++i) {
        auto a = static_cast<uint32_t>(i), b = a + 1;
        // A cross product with z at or below zero already faces -z; otherwise the two rim corners
        // swap.
        if (glm::cross(m->vertices[a] - m->vertices[0], m->vertices[b] - m->vertices[0]).z <= 0)
            m->triangles.insert(m->triangles.end(), {0u, a, b});
        else
            m->triangles.insert(m->triangles.end(), {0u, b, a});
    }
    return Finish(m, "Disc");
}

MeshPtr ProceduralMeshes::Box(Vector3 size) {
    auto m = std::make_shared<Mesh>();
    Vector3 h = size * 0.5f;
    for (int axis = 0; axis < 3; ++axis)
        for (float s : {-1.f, 1.f}) {
            // The face's plane is spanned by the two axes after `axis`, wrapping at 3. For size
            // (0.9, 0.9, 0.6), axis 2 and s = 1, the face centre is at z = 0.3 and the corners at
            // x and y of plus or minus 0.45.
            Vector3 n(0);
            n[axis] = s;
            Vector3 u(0), v(0);
            u[(axis + 1) % 3] = 1;
            v[(axis + 2) % 3] = 1;
            Vector3 c = n * h[axis];
            Vector3 du = u * h[(axis + 1) % 3], dv = v * h[(axis + 2) % 3];
            Quad(*m, c - du - dv, c + du - dv, c + du + dv, c - du + dv, n);
        }
    return Finish(m, "Box");
}

// Two six-sided pyramids base to base, the lower one 1.2 times as tall. The 12 triangles share no
// vertices, which is what keeps the facets flat.
MeshPtr ProceduralMeshes::Diamond(float size) {
    auto m = std::make_shared<Mesh>();
    Vector3 top(0, size, 0), bottom(0, -size * 1.2f, 0);
    const int n = 6;
    for (int i = 0; i < n; ++i) {
        float a0 = 2.f * platform::Mathf::PI * static_cast<float>(i) / n;
        float a1 = 2.f * platform::Mathf::PI * static_cast<float>(i + 1) / n;
        Vector3 p0(std::cos(a0) * size, 0, std::sin(a0) * size), p1(std::cos(a1) * size, 0, std::sin(a1) * size);
        for (Vector3 tip : {top, bottom}) {
            auto base = static_cast<uint32_t>(m->vertices.size());
            m->vertices.insert(m->vertices.end(), {p0, p1, tip});
            m->uv.insert(m->uv.end(), {Vector2(0, 0), Vector2(1, 0), Vector2(0.5f, 1)});
            // The triangle's centre, seen from the origin, serves as the outward direction; this
            // holds because the shape is convex with the origin inside.
            Vector3 out = (p0 + p1 + tip) / 3.f;
            if (glm::dot(glm::cross(p1 - p0, tip - p0), out) >= 0)
                m->triangles.insert(m->triangles.end(), {base, base + 1, base + 2});
            else
                m->triangles.insert(m->triangles.end(), {base, base + 2, base + 1});
        }
    }
    return Finish(m, "Diamond");
}

} // namespace content
