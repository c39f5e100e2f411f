// Recording and playing back replays around the executable's frame loop, the hash of a run's state that
// proves a playback matches, and the run moments that `--screenshot-at` captures.
#pragma once
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "app/Replay.h"

namespace Snake {
class SDLevelManager;
struct RunReport;
} // namespace Snake

namespace scenes {

// A hash of the live run: head position and spin, score, streak and every body segment's position.
// Zero when no run is loaded. Bit-exact: equal states give equal hashes.
uint32_t RunStateHash();

// Writes a replay of every run of the session: every frame is appended (already encoded) after it ran,
// and at each run's end the whole file is replaced atomically by a writer thread that shares the encoded
// frames, so no frame waits for the disk or copies the session.
class ReplayRecorder {
public:
    ReplayRecorder(std::string path, uint32_t sessionSeed, std::string firstScene);
    ~ReplayRecorder();
    // After every engine frame (the frame's input is still the engine's sampled state).
    void AfterFrame();
    void OnRunFinished(const Snake::RunReport& report);
    const std::string& path() const { return m_path; }
    const Replay& replay() const { return m_replay; } // the runs so far (frames are kept encoded)
    // Waits for the last write; false when a write failed.
    bool Flush();

private:
    void BeginRun();

    using Chunk = std::shared_ptr<const std::vector<uint8_t>>;
    std::string m_path;
    Replay m_replay;
    ReplayRun m_run;
    std::vector<Chunk> m_chunks;    // encoded frames already handed to writes
    std::vector<uint8_t> m_pending; // encoded frames since the last write
    uint32_t m_frames = 0;
    bool m_open = false, m_finished = false;
    const Snake::SDLevelManager* m_runOf = nullptr; // identity only: which controller the open run belongs to
    std::future<bool> m_write;
    bool m_writeFailed = false;
};

// Feeds a replay's frames into the engine with their recorded deltas and checks every frame's hash.
class ReplayInput final : public platform::InputSource {
public:
    const ReplayFrame* next = nullptr;
    void Sample(platform::InputState& state) override {
        if (next) next->ApplyTo(state);
    }
};

// Prepares the statics and the saved record for run `run` of a replay before its first frame, and seeds
// the run's draws (the game scene must just have been loaded).
void PrepareReplayRun(const ReplayRun& run);
// One seeded source for every draw of the session: the shared stream and the per-draw fresh seeds.
void SeedSession(uint32_t seed);
// Seeds the shared random source for a new run (recording and playback both call it at the same point).
void SeedRun(uint32_t seed);

// The moments `--screenshot-at` names, each reported once per session, the first time it happens (panels
// and banners once their pop-in has settled, so the capture shows them whole).
class RunMoments {
public:
    static bool Valid(const std::string& name);
    static const std::vector<std::string>& Names();
    explicit RunMoments(std::vector<std::string> wanted) : m_wanted(std::move(wanted)) {}
    // The wanted moments that happen for the first time in the frame just drawn.
    std::vector<std::string> Poll();
    bool AllSeen() const { return m_seen.size() == m_wanted.size(); }

private:
    std::vector<std::string> m_wanted, m_seen;
    std::vector<std::pair<std::string, float>> m_started; // panels seen, waiting for their pop-in to settle
};

} // namespace scenes
