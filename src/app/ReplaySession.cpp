#include "app/ReplaySession.h"

#include <algorithm>
#include <cstring>
#include <random>

#include "progress/RunCarryOver.h"
#include "gameplay/SDLevelEntity.h"
#include "gameplay/SDLevelManager.h"
#include "gameplay/SDPlayer.h"
#include "gameplay/SDSnakeMovement.h"
#include "gameplay/SnakeTarget.h"
#include "platform/core/Assert.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/math/Random.h"
#include "platform/physics/Rigidbody.h"
#include "platform/storage/Files.h"
#include "progress/UserStorage.h"

namespace scenes {

using Snake::SDLevelManager;

namespace {
struct Fnv {
    uint32_t h = 2166136261u;
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        for (size_t i = 0; i < n; ++i)
            h = (h ^ b[i]) * 16777619u;
    }
    // Hashes the bit pattern, not the numeric value: 0.0f and -0.0f compare equal but hash
    // differently.
    void F(float v) { Bytes(&v, sizeof v); }
    void V(platform::Vector3 v) { F(v.x), F(v.y), F(v.z); }
    void I(int32_t v) { Bytes(&v, sizeof v); }
};
} // namespace

// Absent parts are skipped without a marker. Adding, dropping or reordering a field changes the
// hashes, so replays recorded earlier would diverge on playback.
uint32_t RunStateHash() {
    const SDLevelManager* lm = SDLevelManager::I;
    if (!lm) return 0;
    Fnv f;
    f.I(Snake::RunCarryOver::Current().score);
    f.I(lm->m_perfectCount);
    f.I(lm->IsFinished() ? 1 : 0);
    if (const Snake::SDPlayer* p = lm->m_player.get()) {
        if (p->m_snakeHeadBody) f.V(p->m_snakeHeadBody->transform().position());
        if (p->m_bodyTest) f.V(p->m_bodyTest->angularVelocity());
        if (p->m_snakeMovement)
            for (const auto& part : p->m_snakeMovement->m_bodyParts)
                if (part) f.V(part->transform().position());
    }
    return f.h;
}

void SeedRun(uint32_t seed) {
    platform::Random::InitState(seed);
}

// ---- recording ---------------------------------------------------------------------------------------

ReplayRecorder::ReplayRecorder(std::string path, uint32_t sessionSeed, std::string firstScene)
    : m_path(std::move(path)) {
    m_replay.gameVersion = GameVersion();
    m_replay.seed = sessionSeed;
    m_replay.firstScene = std::move(firstScene);
}

// Blocks until the last write ends. Frames appended after the last finished run are still in
// m_pending and are dropped.
ReplayRecorder::~ReplayRecorder() {
    Flush();
}

bool ReplayRecorder::Flush() {
    // get() empties the future, so a second call has nothing to wait for; the sticky m_writeFailed
    // keeps reporting an earlier failure.
    if (m_write.valid() && !m_write.get()) m_writeFailed = true;
    return !m_writeFailed;
}

// A run still open here is overwritten and gets no entry in the replay's run list, though its
// frames stay in the stream.
void ReplayRecorder::BeginRun() {
    m_run = ReplayRun{};
    const Zuv::SaveData& save = Zuv::UserStorage::Data();
    m_run.levelIndex = save.m_currentLevel;
    m_run.score = Snake::RunCarryOver::Current().score;
    m_run.oldSize = Snake::RunCarryOver::Current().oldSize;
    m_run.skin = save.m_currentSkin;
    m_run.pipeSkin = save.m_vortexSkin;
    // The count of frames so far is the index of the next one: after frames 0 to 119 it is 120,
    // and playback prepares the run just before stepping frame 120.
    m_run.startFrame = m_frames;
    // Every draw of the run comes from one seed, taken from the session's (seeded or fresh) source.
    m_run.seed = platform::Entropy::NewSeed();
    SeedRun(m_run.seed);
    m_runOf = SDLevelManager::I;
    m_open = true;
    m_finished = false;
}

void ReplayRecorder::AfterFrame() {
    if (m_pending.capacity() == 0) m_pending.reserve(Replay::FRAME_BYTES * 4096);
    // The hash is taken after the frame ran, the same point at which PlayReplay compares it.
    Replay::AppendFrame(m_pending, ReplayFrame::From(platform::Engine::Current().input(),
                                                     platform::Time().unscaledDeltaTime, RunStateHash()));
    ++m_frames;
    // The run is closed here and not in OnRunFinished, so that the finishing frame is already
    // encoded and counted.
    if (m_open && m_finished) {
        // Inclusive index: with frame 499 just appended, m_frames is 500 and finishFrame is 499.
        m_run.finishFrame = m_frames - 1;
        // The layout as the track laid it out (a generated one, or a designed level).
        if (const auto& last = Snake::RunCarryOver::Current().currentLevelData;
            last && last->ID == m_run.levelIndex)
            m_run.layout = *last;
        else if (const SDLevelManager* lm = SDLevelManager::I;
                 lm && m_run.levelIndex < static_cast<int>(lm->m_dataLevels.size()))
            m_run.layout = lm->m_dataLevels[static_cast<size_t>(m_run.levelIndex)];
        m_replay.runs.push_back(std::move(m_run));
        m_open = false;
        // The frames move into a const chunk that the writer thread can read while the loop fills
        // a new buffer; the file is the head followed by the chunks in order.
        m_chunks.push_back(std::make_shared<const std::vector<uint8_t>>(std::move(m_pending)));
        m_pending = {};
        // Collects the previous write first, so its failure is kept and two writers do not work on
        // the same path at once.
        if (m_write.valid() && !m_write.get()) m_writeFailed = true;
        // The task captures copies and the head is serialized on this thread, so the writer
        // touches no recorder member.
        m_write = std::async(std::launch::async,
                             [path = m_path, head = m_replay.SerializeHead(m_frames), chunks = m_chunks] {
                                 std::vector<uint8_t> bytes = head;
                                 for (const Chunk& c : chunks)
                                     bytes.insert(bytes.end(), c->begin(), c->end());
                                 // The checksum covers the head and all frames, and is appended
                                 // last in the host's byte order.
                                 const uint32_t crc = Replay::Crc32(bytes.data(), bytes.size());
                                 const auto* b = reinterpret_cast<const uint8_t*>(&crc);
                                 bytes.insert(bytes.end(), b, b + 4);
                                 return platform::Files::WriteAllBytes(path, bytes);
                             });
    }
    // A new game scene has just been loaded: its first frame comes next.
    const SDLevelManager* lm = SDLevelManager::I;
    // Must follow the closing block: BeginRun resets m_run, which would lose a run that finished
    // in this same frame.
    if (lm && lm != m_runOf) BeginRun();
}

void ReplayRecorder::OnRunFinished(const Snake::RunReport& r) {
    // With no run open there is nothing to complete; a report after the run was closed is ignored.
    if (!m_open) return;
    m_run.result = {r.won, r.score, r.percent, r.size, r.frames};
    m_finished = true;
}

// ---- playback ----------------------------------------------------------------------------------------

void PrepareReplayRun(const ReplayRun& run) {
    VORLIX_ASSERT(Snake::SDLevelManager::I && "a replay run is prepared on a loaded game scene");
    // The player's record as it was (the playback runs on a scratch folder); the rest carries over.
    Zuv::SaveData& save = Zuv::UserStorage::Data();
    save.m_currentLevel = run.levelIndex;
    save.m_currentSkin = run.skin;
    save.m_vortexSkin = run.pipeSkin;
    // The score is part of RunStateHash, so a wrong value here would already diverge on the run's
    // first frame.
    Snake::RunCarryOver::Current().score = run.score;
    Snake::RunCarryOver::Current().oldSize = run.oldSize;
    // The same draws as the recording: the run's seed is taken from the session source there, and a
    // generated level then draws its own fresh seeds from it.
    platform::Entropy::NewSeed();
    // The value drawn above is discarded, as only the advance of the source matters; the stream
    // itself starts from the recorded seed.
    SeedRun(run.seed);
}

// The lambda owns its generator, so fresh seeds advance independently of the shared stream.
// Calling this again restarts both.
void SeedSession(uint32_t seed) {
    platform::Random::InitState(seed);
    platform::Entropy::SetSource(
        [gen = std::mt19937(seed ^ 0x9E3779B9u)]() mutable { return static_cast<uint32_t>(gen()); });
}

// ---- moments -----------------------------------------------------------------------------------------

const std::vector<std::string>& RunMoments::Names() {
    // Poll compares against these exact strings, so a new name also needs a case in its lambda.
    static const std::vector<std::string> names = {"ready",     "first-pass", "fever",
                                                   "win-panel", "lose-panel", "level-up"};
    return names;
}

bool RunMoments::Valid(const std::string& name) {
    const auto& n = Names();
    return std::find(n.begin(), n.end(), name) != n.end();
}

std::vector<std::string> RunMoments::Poll() {
    std::vector<std::string> now;
    const SDLevelManager* lm = SDLevelManager::I;
    if (!lm) return now;
    auto happening = [lm](const std::string& m) {
        if (m == "ready") return lm->IsGameReady() && !lm->IsGameStarted();
        if (m == "first-pass") return lm->m_currentLevel && lm->m_currentLevel->GetPercentage() > 0;
        if (m == "fever") return lm->IsInFeverMode();
        if (m == "win-panel") return lm->m_winPanel && lm->m_winPanel->activeInHierarchy();
        if (m == "lose-panel") return lm->m_losePanel && lm->m_losePanel->activeInHierarchy();
        if (m == "level-up") {
            const Snake::SDPlayer* p = lm->m_player.get();
            return p && p->m_snakeMovement && p->m_snakeMovement->m_levelUpObj &&
                   p->m_snakeMovement->m_levelUpObj->activeInHierarchy();
        }
        return false;
    };
    constexpr float SETTLE = 0.6f; // seconds of game time for a panel's pop-in
    for (const std::string& m : m_wanted) {
        // Reported moments are skipped for good, even if they happen again.
        if (std::find(m_seen.begin(), m_seen.end(), m) != m_seen.end()) continue;
        auto it = std::find_if(m_started.begin(), m_started.end(), [&](auto& p) { return p.first == m; });
        if (!happening(m)) {
            if (it != m_started.end()) m_started.erase(it); // gone before it settled: start again next time
            continue;
        }
        if (m == "win-panel" || m == "lose-panel" || m == "level-up") {
            if (it == m_started.end()) {
                // The first sighting only starts the clock: a panel first seen at 12.0 is held
                // back at 12.5 and reported at 12.75 if it stayed active in each poll between.
                m_started.emplace_back(m, platform::Time().time);
                continue;
            }
            if (platform::Time().time - it->second < SETTLE) continue;
        }
        m_seen.push_back(m);
        now.push_back(m);
    }
    return now;
}

} // namespace scenes
