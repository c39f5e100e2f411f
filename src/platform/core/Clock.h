// Frame and fixed-step clocks, in seconds, as the engine advances them. Each engine owns one from its
// start, so a fresh engine starts at zero; `Time()` (Engine.h) is the current engine's.
#pragma once

namespace platform {

struct Clock {
    float time = 0;      // scaled seconds since start
    float deltaTime = 0; // scaled; fixedDeltaTime inside FixedUpdate
    float unscaledTime = 0;
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float fixedTime = 0; // scaled time of the last fixed step
    float timeScale = 1;
    float maximumDeltaTime = 0.3333f;
    float realtimeSinceStartup = 0;
    int frameCount = 0;
    int targetFrameRate = -1; // -1: as fast as the host likes (vsync when windowed)
    bool inFixedTimeStep = false;
};

} // namespace platform
