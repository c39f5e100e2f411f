// A tube's inner surface along +z for physics tests and benchmarks: u runs once around, v along the length.
#pragma once
#include <cmath>
#include <memory>

#include "platform/render/Mesh.h"

namespace testsupport {

inline platform::MeshPtr MakeTubeMesh(float radius, float length, int sides, int rings) {
    auto mesh = std::make_shared<platform::Mesh>();
    mesh->name = "tube";
    for (int r = 0; r <= rings; ++r)
        for (int s = 0; s <= sides; ++s) {
            float a = 2 * platform::Mathf::PI * float(s) / float(sides);
            float z = length * float(r) / float(rings);
            mesh->vertices.push_back({radius * std::cos(a), radius * std::sin(a), z});
            mesh->uv.push_back({float(s) / float(sides), float(r) / float(rings)});
        }
    auto at = [sides](int r, int s) { return uint32_t(r * (sides + 1) + s); };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < sides; ++s) {
            // Wound to face the axis.
            mesh->triangles.insert(mesh->triangles.end(), {at(r, s), at(r + 1, s), at(r, s + 1)});
            mesh->triangles.insert(mesh->triangles.end(), {at(r, s + 1), at(r + 1, s), at(r + 1, s + 1)});
        }
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

} // namespace testsupport
