/*
 * Builds each shape by sampling parametric surfaces into grids and collecting them in one mesh. A
 * shape method supplies a function from (u, v) to position and normal; AddGrid appends the
 * vertices and triangles, and AddDisc wraps it for flat sectors. Finish comes last: it filters the
 * triangles, then has FixWinding orient them by the stored normals, so a surface function must get
 * its normals right but need not care about index order. Separate surfaces share no vertices,
 * which keeps the edges between them hard.
 */
#include "platform/render/MeshBuilder.h"

#include <functional>

namespace platform {

namespace {

using SurfaceFn = std::function<void(float u, float v, Vector3& pos, Vector3& normal)>;

// A (nu+1) x (nv+1) grid over a parametric surface; winding is fixed afterwards from the normals.
void AddGrid(Mesh& m, int nu, int nv, const SurfaceFn& f, Vector2 uvScale = Vector2(1)) {
    // Indices start after the vertices already present, so several calls can append to one mesh.
    const auto base = static_cast<uint32_t>(m.vertices.size());
    for (int j = 0; j <= nv; ++j)
        for (int i = 0; i <= nu; ++i) {
            // u and v reach both 0 and 1, so a closed surface repeats its first column at the
            // seam, in the same place but with its own u. nu and nv must be at least 1, as both
            // are divisors.
            float u = static_cast<float>(i) / nu, v = static_cast<float>(j) / nv;
            Vector3 p, n;
            f(u, v, p, n);
            m.vertices.push_back(p);
            m.normals.push_back(Normalized(n));
            m.uv.emplace_back(u * uvScale.x, v * uvScale.y);
        }
    const auto row = static_cast<uint32_t>(nu + 1);
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i) {
            // With nu = 2 and nv = 1, row is 3; the second quad (i = 1, j = 0) has a = 1, b = 4, c
            // = 5, d = 2, giving triangles 1-4-5 and 1-5-2.
            uint32_t a = base + static_cast<uint32_t>(j) * row + static_cast<uint32_t>(i);
            uint32_t b = a + row, c = b + 1, d = a + 1;
            m.triangles.insert(m.triangles.end(), {a, b, c, a, c, d});
        }
}

// Clockwise seen from the side the normals point to (the engine's front faces).
void FixWinding(Mesh& m) {
    for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
        uint32_t a = m.triangles[t], b = m.triangles[t + 1], c = m.triangles[t + 2];
        Vector3 face = glm::cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
        Vector3 n = m.normals[a] + m.normals[b] + m.normals[c];
        // Swapping two corners reverses the winding without touching the vertices. In Quad's first
        // triangle a to b runs along +y and a to c along the diagonal, so face points to -z like
        // the normals and the order stays.
        if (glm::dot(face, n) < 0) std::swap(m.triangles[t + 1], m.triangles[t + 2]);
    }
}

MeshPtr Finish(std::shared_ptr<Mesh> m, const char* name) {
    m->name = name;
    // Zero-area triangles (poles, disc centres) draw nothing; drop them so picking stays clean.
    std::vector<uint32_t> kept;
    kept.reserve(m->triangles.size());
    for (size_t t = 0; t + 2 < m->triangles.size(); t += 3) {
        auto& v = m->vertices;
        uint32_t a = m->triangles[t], b = m->triangles[t + 1], c = m->triangles[t + 2];
        if (glm::length(glm::cross(v[b] - v[a], v[c] - v[a])) > 1e-9f) kept.insert(kept.end(), {a, b, c});
    }
    m->triangles = std::move(kept);
    FixWinding(*m);
    // This has to precede RecalculateBounds, which stamps the box with the current version; the
    // other way round the next bounds() would compute it again.
    m->MarkChanged();
    m->RecalculateBounds();
    return m;
}

// A flat disc sector (or annulus when inner > 0) at z facing `normal`.
void AddDisc(Mesh& m, float inner, float outer, float z, Vector3 normal, int segments, float a0, float a1) {
    // A single step spans the radius. With inner = 0 the whole v = 0 row falls on the centre, so
    // one triangle of each segment has no area and Finish removes it.
    AddGrid(m, segments, 1, [=](float u, float v, Vector3& p, Vector3& n) {
        float a = Mathf::LerpUnclamped(a0, a1, u);
        float r = Mathf::LerpUnclamped(inner, outer, v);
        p = {r * std::cos(a), r * std::sin(a), z};
        n = normal;
    });
}

} // namespace

MeshPtr MeshBuilder::Box(Vector3 size) {
    auto m = std::make_shared<Mesh>();
    const Vector3 half = size * 0.5f;
    const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (Vector3 n : normals) {
        // The y faces need another up vector: +y would be parallel to n there, making right zero
        // and collapsing the face.
        Vector3 up = std::fabs(n.y) > 0.5f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
        Vector3 right = glm::cross(up, -n); // left-handed: right of a viewer looking at the face
        AddGrid(*m, 1, 1, [&](float u, float v, Vector3& p, Vector3& nn) {
            // For n = (1, 0, 0), up is +y and right is +z, so u = v = 0 gives the corner (1, -1,
            // -1) * half.
            p = (n + right * (u * 2 - 1) + up * (v * 2 - 1)) * half;
            nn = n;
        });
    }
    return Finish(m, "Box");
}

MeshPtr MeshBuilder::Sphere(float radius, int segments, int rings) {
    auto m = std::make_shared<Mesh>();
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    AddGrid(*m, segments, rings, [&](float u, float v, Vector3& p, Vector3& n) {
        // Latitude runs from -90 degrees at v = 0 to +90 at v = 1, so each pole is a full row of
        // vertices that differ in u but meet at one point.
        float lon = u * 2 * Mathf::PI, lat = (v - 0.5f) * Mathf::PI;
        n = {std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)};
        p = n * radius;
    });
    return Finish(m, "Sphere");
}

MeshPtr MeshBuilder::Cylinder(float radius, float length, int segments, bool caps) {
    auto m = std::make_shared<Mesh>();
    segments = std::max(segments, 3);
    AddGrid(*m, segments, 1, [&](float u, float v, Vector3& p, Vector3& n) {
        float a = u * 2 * Mathf::PI;
        n = {std::cos(a), std::sin(a), 0};
        p = {radius * n.x, radius * n.y, v * length};
    });
    if (caps) {
        // The caps bring their own rim vertices, so their flat normals do not mix with the radial
        // ones of the side.
        AddDisc(*m, 0, radius, 0, {0, 0, -1}, segments, 0, 2 * Mathf::PI);
        AddDisc(*m, 0, radius, length, {0, 0, 1}, segments, 0, 2 * Mathf::PI);
    }
    return Finish(m, "Cylinder");
}

MeshPtr MeshBuilder::Tube(float radius, float length, int segments, int lengthSegments, float vTiles) {
    auto m = std::make_shared<Mesh>();
    segments = std::max(segments, 3);
    lengthSegments = std::max(lengthSegments, 1);
    AddGrid(
        *m, segments, lengthSegments,
        [&](float u, float v, Vector3& p, Vector3& n) {
            float a = u * 2 * Mathf::PI;
            p = {radius * std::cos(a), radius * std::sin(a), v * length};
            // Pointing the normals at the axis is what makes FixWinding turn the faces inwards.
            n = {-std::cos(a), -std::sin(a), 0};
        },
        Vector2(1, vTiles));
    return Finish(m, "Tube");
}

MeshPtr MeshBuilder::Ring(float inner, float outer, float depth, int segments, float startDeg, float endDeg) {
    auto m = std::make_shared<Mesh>();
    segments = std::max(segments, 3);
    const float a0 = startDeg * Mathf::Deg2Rad, a1 = endDeg * Mathf::Deg2Rad;
    const float z0 = -depth * 0.5f, z1 = depth * 0.5f;
    AddDisc(*m, inner, outer, z0, {0, 0, -1}, segments, a0, a1);
    AddDisc(*m, inner, outer, z1, {0, 0, 1}, segments, a0, a1);
    for (float r : {inner, outer}) {
        // The outer wall faces away from the axis and the inner wall faces towards it.
        float sign = r == outer ? 1.f : -1.f;
        AddGrid(*m, segments, 1, [&](float u, float v, Vector3& p, Vector3& n) {
            float a = Mathf::LerpUnclamped(a0, a1, u);
            n = Vector3(std::cos(a), std::sin(a), 0) * sign;
            p = {r * std::cos(a), r * std::sin(a), Mathf::LerpUnclamped(z0, z1, v)};
        });
    }
    // A full circle closes on itself, so end faces would only lie hidden inside it.
    if (std::fabs(endDeg - startDeg) < 359.99f) {
        // End faces of an arc.
        for (float a : {a0, a1}) {
            Vector3 radial(std::cos(a), std::sin(a), 0);
            Vector3 tangent(-std::sin(a), std::cos(a), 0);
            // With startDeg below endDeg, each end faces out of the arc: a start at 0 degrees has
            // tangent +y and so gets the normal -y.
            Vector3 n = a == a0 ? -tangent : tangent;
            AddGrid(*m, 1, 1, [&](float u, float v, Vector3& p, Vector3& nn) {
                p = radial * Mathf::LerpUnclamped(inner, outer, u) + Vector3(0, 0, Mathf::LerpUnclamped(z0, z1, v));
                nn = n;
            });
        }
    }
    return Finish(m, "Ring");
}

MeshPtr MeshBuilder::Quad(Vector2 size) {
    auto m = std::make_shared<Mesh>();
    AddGrid(*m, 1, 1, [&](float u, float v, Vector3& p, Vector3& n) {
        p = {(u - 0.5f) * size.x, (v - 0.5f) * size.y, 0};
        n = {0, 0, -1};
    });
    return Finish(m, "Quad");
}

} // namespace platform
