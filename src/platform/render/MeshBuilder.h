// Procedural meshes: box, sphere, cylinder, a tube seen from inside, and quads. Left-handed winding
// (clockwise seen from the front); every mesh comes with normals, UVs and bounds.
#pragma once
#include "platform/render/Mesh.h"

namespace platform {

class MeshBuilder {
public:
    static MeshPtr Box(Vector3 size = Vector3(1));
    static MeshPtr Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
    // Along +z from z = 0 to z = length; outward-facing sides with caps.
    static MeshPtr Cylinder(float radius = 0.5f, float length = 1, int segments = 24, bool caps = true);
    // Open tube along +z whose faces point at its axis, for a camera inside it. u runs around (0..1 from
    // +x towards +y), v along the length (0..vTiles).
    static MeshPtr Tube(float radius, float length, int segments = 48, int lengthSegments = 1, float vTiles = 1);
    // A flat ring (annulus) in the xy plane facing -z, between two radii, covering [startDeg, endDeg].
    static MeshPtr Ring(float innerRadius, float outerRadius, float depth, int segments = 48,
                        float startDeg = 0, float endDeg = 360);
    // In the xy plane facing -z (towards a camera looking along +z), centred on the origin.
    static MeshPtr Quad(Vector2 size = Vector2(1));
};

} // namespace platform
