// The fixed numbers of the game scene's layout, in one place: tube, snake rig, camera, markers, digits.
#pragma once
#include "platform/math/Math.h"

namespace scenes::IngameLayout {

inline constexpr float HEAD_RIDE_RADIUS = 4.77f; // the head's centre from the tube's axis
inline constexpr float HEAD_RADIUS = 0.5f;
// The snake starts this far into the tube, so the camera behind it is inside the tube from the first frame.
inline constexpr float START_Z = 10;
inline constexpr float SEGMENT_RADIUS = 0.45f;           // body balls before the taper
inline constexpr float SEGMENT_SPACING = 0.2f;          // anchor at a segment's back
inline const platform::Vector3 CAMERA_OFFSET{0, 0, -10}; // on the axis: a sideways offset would not roll
// Waiting 56, running 76, finished 96: the head, 4.77 below the axis and 10 ahead, stays in view (25.5
// degrees below the centre) even in the narrow waiting view.
inline constexpr float CAMERA_FOV = 76;
inline constexpr float SPAWN_AHEAD = 60;  // rings pop in while still far
inline constexpr float BEGIN_BEHIND = 25; // 15 behind the camera
inline constexpr float PIVOT_ANGULAR_DRAG = 3;
inline constexpr float PIVOT_MAX_SPIN = 7; // radians per second
inline constexpr float SPEED_FACTOR_AT_1080 =
    0.025f; // spin per pixel of drag per frame on a 1080-wide screen
inline constexpr float DIGITS_AHEAD = 15;
inline constexpr float DIGIT_CUBE = 0.45f; // digits are 3x5 grids of these
inline constexpr int POPUP_COUNT = 6;

} // namespace scenes::IngameLayout
