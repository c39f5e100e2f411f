// Scene-wide look settings the renderer hands every view: the fog that the tube fades into. A material
// with its own `_FogDensity` (and `_FogColor`) keeps its own fog instead.
#pragma once
#include "platform/math/Math.h"

namespace platform {

struct RenderSettings {
    static inline bool fog = false;
    static inline Color fogColor = Color::White();
    // Squared-exponential fog: a surface d units away is hidden by 1 - exp(-(density * d)^2).
    static inline float fogDensity = 0.01f;
};

} // namespace platform
