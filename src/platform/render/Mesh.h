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
    // Refreshed on read when the mesh changed since the bounds were last computed.
    const Bounds& bounds() const;
    // Call after editing the arrays so GPU copies refresh.
    void MarkChanged() { ++m_version; }
    uint32_t version() const { return m_version; }
    size_t triangleCount() const { return triangles.size() / 3; }
    // Unique per mesh for the process, so GPU caches never mistake a new mesh for a freed one.
    uint64_t id() const { return m_id; }

    Mesh();
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);

private:
    void ComputeBounds() const;
    mutable Bounds m_bounds;
    mutable uint32_t m_boundsVersion = 0;
    uint32_t m_version = 1;
    uint64_t m_id;
};

using MeshPtr = std::shared_ptr<Mesh>;

} // namespace platform
