// Scene-wide look settings the renderer hands every view: the fog that the tube fades into. A material
// with its own `_FogDensity` (and `_FogColor`) keeps its own fog instead. Each engine has its own.
#pragma once
#include "platform/core/Engine.h"
#include "platform/math/Math.h"

namespace platform {

struct RenderSettings {
    bool fog = false;
    Color fogColor = Color::White();
    // Squared-exponential fog: a surface d units away is hidden by 1 - exp(-(density * d)^2).
    float fogDensity = 0.01f;

    // The current engine's settings.
    static RenderSettings& Current() { return Engine::Current().State<RenderSettings>(); }
};

} // namespace platform
