// Frame and fixed-step clocks, in seconds, as the engine advances them.
#pragma once

namespace platform {

struct Time {
    static inline float time = 0;              // scaled seconds since start
    static inline float deltaTime = 0;         // scaled; fixedDeltaTime inside FixedUpdate
    static inline float unscaledTime = 0;
    static inline float unscaledDeltaTime = 0;
    static inline float fixedDeltaTime = 0.02f;
    static inline float fixedTime = 0;         // scaled time of the last fixed step
    static inline float timeScale = 1;
    static inline float maximumDeltaTime = 0.3333f;
    static inline float realtimeSinceStartup = 0;
    static inline int frameCount = 0;
    static inline int targetFrameRate = -1;    // -1: as fast as the host likes (vsync when windowed)
    static inline bool inFixedTimeStep = false;

    static void Reset() {
        time = deltaTime = unscaledTime = unscaledDeltaTime = fixedTime = realtimeSinceStartup = 0;
        fixedDeltaTime = 0.02f;
        timeScale = 1;
        frameCount = 0;
        targetFrameRate = -1;
        inFixedTimeStep = false;
    }
};

} // namespace platform
