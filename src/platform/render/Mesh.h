// Triangle mesh data shared by renderers and mesh colliders. The renderer uploads it when `version` changes.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Math.h"

namespace platform {

struct Bounds {
    Vector3 center{0};
    Vector3 extents{0}; // half size
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
};

class Mesh {
public:
    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<Color> colors;      // optional, per vertex
    std::vector<uint32_t> triangles; // three indices per triangle

    void RecalculateNormals();
    void RecalculateBounds();
    const Bounds& bounds() const { return m_bounds; }
    // Call after editing the arrays so GPU copies refresh.
    void MarkChanged() { ++m_version; }
    uint32_t version() const { return m_version; }
    size_t triangleCount() const { return triangles.size() / 3; }

private:
    Bounds m_bounds;
    uint32_t m_version = 1;
};

using MeshPtr = std::shared_ptr<Mesh>;

} // namespace platform
