// The executable's frame loop around the game scene: steps the host, lets the built-in pilot steer and
// prints one JSON line per finished run.
#pragma once
#include <cstdint>
#include <functional>

#include "platform/host/HeadlessHost.h"
#include "platform/input/ScriptedInput.h"

namespace scenes {

struct RunLoopOptions {
    bool autoplay = false;
    bool badPilot = false;
    bool pilotKeys = false; // the pilot steers with the arrow keys instead of the pointer
    long runs = -1;         // stop after this many finished runs (-1: no limit)
    long frames = -1;       // stop after this many frames (-1: no limit)
    uint32_t seed = 0;
};

// Runs frames through `step` (false when the host wants to quit); the pilot, if any, steers through
// `pilotInput`, which must be the engine's input source. Returns the process exit code.
int RunLoop(const std::function<bool()>& step, platform::ScriptedInput* pilotInput,
            const RunLoopOptions& options);
int RunLoop(platform::HeadlessHost& host, const RunLoopOptions& options);

} // namespace scenes
