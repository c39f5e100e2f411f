// The game scene's fixed geometry numbers: the tube, the rings, the diamonds and the trail map.
// Roll angles run around the track axis; roll 0 points straight down, where the snake starts.
#pragma once
#include "platform/math/Math.h"

namespace content::TubeGeometry {

inline constexpr float INNER_RADIUS = 5.3f;       // tube wall, at the polygon's corners
inline constexpr int SIDES = 48;
inline constexpr float SEGMENT_LENGTH = 100.f;    // one recyclable pipe segment along z
inline constexpr int SEGMENT_COUNT = 6;
inline constexpr float HEAD_RIDE_RADIUS = 4.77f;  // head centre from the axis
inline constexpr float HEAD_RADIUS = 0.5f;

inline constexpr float RING_INNER_RADIUS = 3.4f;
inline constexpr float RING_OUTER_RADIUS = 5.25f; // just inside the wall's flat faces (5.289)
inline constexpr float RING_THICKNESS = 0.8f;     // along z
inline constexpr float GAP_MIN_WIDTH = 35.f;      // degrees; the head spans ~12 at its ride radius
inline constexpr float GAP_MAX_WIDTH = 70.f;
inline constexpr float ARC_STEP = 7.5f;           // tessellation of ring arcs, degrees
inline constexpr float DIAMOND_RADIUS = HEAD_RIDE_RADIUS;
inline constexpr float DIAMOND_SIZE = 0.45f;
inline constexpr float WIN_MARKER_Z = -1.0f;      // in front of the finish ring, so it is met first

inline constexpr int INDENT_MAP_SIZE = 512;
inline constexpr int STAMP_WIDTH = 15;            // ~1 unit around the tube (512 px per 33.3 units)
inline constexpr int STAMP_HEIGHT = 7;            // ~1.4 units along it (512 px per 100 units)

// Unit direction from the axis at a roll angle in degrees.
inline platform::Vector3 DirectionAt(float rollDeg) {
    float a = rollDeg * platform::Mathf::Deg2Rad;
    return {std::sin(a), -std::cos(a), 0.f};
}

} // namespace content::TubeGeometry
