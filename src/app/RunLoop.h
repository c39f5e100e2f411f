// The executable's frame loop around the game scene: steps the host, lets the built-in pilot steer and
// prints one JSON line per finished run.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/host/HeadlessHost.h"
#include "platform/input/ScriptedInput.h"
#include "scenes/GameScenes.h"

namespace Snake {
struct RunReport;
}

namespace scenes {

// The session's exit status when the game ran but progress could not be saved (a full disk).
constexpr int EXIT_UNSAVED = 3;

struct RunLoopOptions {
    bool autoplay = false;
    std::string pilot;      // the pilot's style as --autoplay names it (empty: good)
    bool pilotKeys = false; // the pilot steers with the arrow keys instead of the pointer
    long runs = -1;         // stop after this many finished runs (-1: no limit)
    long frames = -1;       // stop after this many frames (-1: no limit)
    uint32_t seed = 0;
    bool adCheck = false; // tap every full-screen ad as a player would and print the counts at the end
    std::string record;   // write a replay of every run here
    std::string firstScene = FIRST_SCENE; // the scene the session booted from (kept in the replay)
    // Called after each frame is drawn and before it is shown (window captures read it there).
    std::function<void()> afterDraw;
    // Called when a run finishes (after the recording has taken it), with its number in the session.
    std::function<void(const Snake::RunReport&, long run)> onRunFinished;
};

struct Replay;
class ReplayInput;

// Runs frames through `step` (false when the host wants to quit); the pilot, if any, steers through
// `pilotInput`, which must be the engine's input source. Returns the process exit code (EXIT_UNSAVED when
// the last save could not be written).
int RunLoop(const std::function<bool()>& step, platform::ScriptedInput* pilotInput,
            const RunLoopOptions& options);
int RunLoop(platform::HeadlessHost& host, const RunLoopOptions& options);

// Plays `replay` back from the first frame of the session (the caller has loaded its first scene): feeds each
// run's frames through `input` (the engine's input source) with their recorded deltas via `stepWith`,
// checking every frame's state. Prints the same JSON lines as the recording; returns 0, or 1 with the run and
// frame where the playback diverged.
int PlayReplay(const std::function<bool(float delta)>& stepWith, ReplayInput& input, const Replay& replay,
               const std::string& path);

// One finished run as the executable's JSON line: `ads` interstitials shown on its way out, and the
// replay file when one is written.
void PrintRunLine(long run, const Snake::RunReport& report, int ads, const std::string& replayPath);

} // namespace scenes
