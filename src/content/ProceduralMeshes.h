// Meshes the game builds in code: ring arcs, tube segments, the end cap, diamonds and broken chunks.
#pragma once
#include "platform/render/Mesh.h"

namespace content {

class ProceduralMeshes {
public:
    // A closed band sector around the z axis between two rolls (degrees), radii and half thickness.
    static platform::MeshPtr Arc(float fromDeg, float toDeg, float innerRadius, float outerRadius, float halfZ);
    // Several arcs merged into one mesh (the solid look of a ring).
    static platform::MeshPtr Merge(const std::vector<platform::MeshPtr>& parts);
    // The inside of a tube from z = -length to 0, facing the axis; u = roll / 360, v = (z + length) / length.
    // The drawn tube is cut into `lengthSegments` rings, so per-vertex fog stays smooth; colliders keep one.
    static platform::MeshPtr Tube(float radius, int sides, float length, int lengthSegments = 1);
    // A disc across the tube at z = 0, facing -z.
    static platform::MeshPtr Disc(float radius, int sides);
    static platform::MeshPtr Box(platform::Vector3 size);
    static platform::MeshPtr Diamond(float size);
};

} // namespace content
