/*
 * Judges a recorded session by playing it again and comparing what happens. VerifyRunInChild
 * stages the replay in a scratch folder, starts the server binary with `verify`, polls it under a
 * deadline and turns its end and its verdict file into a RunVerdict. VerifyRunHere does the
 * judging: it checks size, version and scene, sets up the process-wide settings and the seed, then
 * hands over to Play, which ticks an engine frame by frame. The setup has to come before Play,
 * because the game reads it while its scenes load and run.
 */
#include "server/RunVerifier.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <thread>

#include <nlohmann/json.hpp>

#include "progress/RunCarryOver.h"
#include "gameplay/SDLevelManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/math/Random.h"
#include "platform/render/Renderer.h"
#include "platform/render/null/NullRenderBackend.h"
#include "platform/sdk/HouseAdsNetwork.h"
#include "platform/sdk/RemoteConfigLocal.h"
#include "platform/storage/Files.h"
#include "platform/storage/Paths.h"
#include "scenes/GameScenes.h"
#include "app/Replay.h"
#include "app/ReplaySession.h"
#include "app/StartupChecks.h"

extern char** environ;

namespace server {

namespace {

RunVerdict Refuse(std::string reason) { return {false, std::move(reason)}; }

// A fresh folder for the playback's save and preferences, removed afterwards.
struct ScratchFolder {
    std::string path;
    ScratchFolder() {
        // mkdtemp writes the real name over the Xs, so it needs this writable copy, which
        // afterwards holds the folder's path. On failure `path` stays empty, and the callers test
        // for that before they use it.
        std::string tmpl = (std::filesystem::temp_directory_path() / "vorlix-verify-XXXXXX").string();
        path = ::mkdtemp(tmpl.data()) ? tmpl : std::string();
    }
    ~ScratchFolder() {
        // The error code form of remove_all keeps a failed removal from throwing out of the
        // destructor.
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

// 1. the run's start must be the state the session itself reached (the first run starts from nothing
//    carried), 2. every frame's state hash must match, 3. every run must finish with its recorded result,
// 4. one of the runs must end with the claimed result.
RunVerdict Play(const scenes::Replay& replay, const RunClaim& claim) {
    using Snake::SDLevelManager;
    platform::Engine engine;
    engine.AddSystem(std::make_unique<platform::Renderer>(std::make_unique<platform::NullRenderBackend>()));
    engine.AddSystem(platform::AudioSystem::CreateDefault(true));
    scenes::RegisterGameScenes(engine.scenes());
    scenes::ReplayInput input;
    engine.SetInputSource(&input);
    // Clears both hooks on each way out of Play. It is declared after `engine` and `input`, so it
    // runs before they are destroyed, and the static callback does not outlive the call with a
    // reference to the local `report`.
    struct Unhook {
        platform::Engine& e;
        ~Unhook() {
            e.SetInputSource(nullptr);
            SDLevelManager::OnRunFinished() = nullptr;
        }
    } unhook{engine};
    std::optional<Snake::RunReport> report;
    bool claimed = false; // a run of the session ended with the claimed result
    // Called from within a tick when a run ends; the loop below looks at `report` once that tick
    // has returned.
    SDLevelManager::OnRunFinished() = [&report](const Snake::RunReport& r) { report = r; };
    engine.scenes().LoadSceneNow(replay.firstScene);

    auto diverged = [](size_t run, size_t frame, const std::string& what) {
        return Refuse("run " + std::to_string(run) + ", frame " + std::to_string(frame) + ": " + what);
    };
    size_t next = 0;
    const SDLevelManager* runOf = nullptr;
    // Needs at least one run, which VerifyRunHere checks. Frames after the last run's finish are
    // not played.
    const uint32_t finalFrame = replay.runs.back().finishFrame;
    for (uint32_t k = 0; k <= finalFrame; ++k) {
        if (next < replay.runs.size() && k == replay.runs[next].startFrame) {
            const scenes::ReplayRun& run = replay.runs[next];
            // Each run needs a manager of its own: the same pointer as at the previous run's start
            // means that the scene was not loaded again. For the first run `runOf` is null, so
            // only a missing manager refuses.
            if (!SDLevelManager::I || SDLevelManager::I == runOf)
                return diverged(next + 1, k, "the game scene was not loaded at the run's start");
            const auto& carried = Snake::RunCarryOver::Current();
            // Compared before PrepareReplayRun applies the recorded start, otherwise the replay
            // could bring its own starting score.
            if (run.score != carried.score)
                return diverged(next + 1, k, "the run starts with a score the session did not earn");
            runOf = SDLevelManager::I;
            scenes::PrepareReplayRun(run);
            // Drops the previous run's report, so that it cannot pass for the result of this one.
            report.reset();
            ++next;
        }
        const scenes::ReplayFrame& f = replay.frames[k];
        input.next = &f;
        engine.Tick(f.delta);
        input.next = nullptr;
        // `next` counts the runs begun, so it is also the current run's number from 1, and its
        // record is runs[run - 1]. With starts at frames 0 and 500, frame 700 gives run 2 and
        // runs[1]; before the first start it is 0.
        const size_t run = next;
        if (scenes::RunStateHash() != f.hash) return diverged(run, k + 1, "the run's state differs");
        if (run > 0 && k == replay.runs[run - 1].finishFrame) {
            if (!report) return diverged(run, k + 1, "the run did not finish");
            const scenes::ReplayResult got{report->won, report->score, report->percent, report->size, report->frames};
            if (!(got == replay.runs[run - 1].result)) return diverged(run, k + 1, "the result differs");
            // One matching run is enough, but the loop goes on: a later frame that differs still
            // refuses the whole replay. The level is compared here because ReplayResult does not
            // carry it.
            claimed |= report->score == claim.score && report->size == claim.size && report->level == claim.level;
        }
    }
    if (!claimed)
        return Refuse("no run of the replay ends with score " + std::to_string(claim.score) + ", size " +
                      std::to_string(claim.size) + " on level " + std::to_string(claim.level) +
                      ": not the claimed result");
    return {true, ""};
}

} // namespace

RunVerdict VerifyRunHere(const std::vector<uint8_t>& bytes, const RunClaim& claim) {
    // The cheap checks come first, so a replay that cannot be used is refused before any
    // process-wide state is touched.
    if (bytes.size() > MAX_REPLAY_BYTES)
        return Refuse("the replay is larger than " + std::to_string(MAX_REPLAY_BYTES) + " bytes");
    std::string error;
    auto replay = scenes::Replay::Parse(bytes.data(), bytes.size(), error);
    if (!replay) return Refuse("unusable replay: " + error); // damaged, cut short, or from another version
    // The replay's own version and the claimed one must both equal this build's, since other game
    // code could play the same input differently. The replay's text is cut to 32 characters to
    // keep the reason short.
    if (replay->gameVersion != scenes::GameVersion() || claim.gameVersion != scenes::GameVersion())
        return Refuse("made by game version " + replay->gameVersion.substr(0, 32) + "; this service verifies " +
                      scenes::GameVersion());
    // Play takes the last run's finish frame without looking, so an empty list has to stop here.
    if (replay->runs.empty()) return Refuse("the replay holds no finished run");
    if (replay->firstScene != scenes::FIRST_SCENE && replay->firstScene != scenes::DIRECT_FIRST_SCENE)
        return Refuse("the replay starts in an unknown scene");

    // As `vorlix --replay` plays: a scratch data folder, no network, no adverts, the session's draws.
    ScratchFolder scratch;
    if (scratch.path.empty()) return Refuse("no scratch folder for the playback");
    // Must precede OpenDataFolder, so that the playback works on the scratch folder and not on a
    // real save.
    platform::Paths::SetPersistentDataPath(scratch.path);
    platform::Device::Get().SetOffline(true);
    platform::RemoteConfigLocal::SetAddress("");
    platform::HouseAdsSettings ads;
    ads.fillRate = 0;
    platform::HouseAdsNetwork::Configure(ads);
    scenes::SeedSession(replay->seed);
    if (scenes::CheckEssentialContent() != 0 || scenes::OpenDataFolder(false) != 0)
        return Refuse("the service cannot load the game's content");
    // Seeded again directly before play, so that draws made while the content was loaded do not
    // shift the session's sequence.
    platform::Random::InitState(replay->seed);
    return Play(*replay, claim);
}

RunVerdict VerifyRunInChild(const std::string& serverBinary, const std::vector<uint8_t>& replay,
                            const RunClaim& claim, int timeoutSeconds) {
    // Lives until this function returns, so the replay and the verdict file stay in place while
    // the child runs.
    ScratchFolder scratch;
    if (scratch.path.empty()) return Refuse("no scratch folder for the playback");
    const std::string replayPath = scratch.path + "/run.rpl";
    const std::string outPath = scratch.path + "/verdict.json";
    if (!platform::Files::WriteAllBytes(replayPath, replay)) return Refuse("cannot stage the replay");
    std::vector<std::string> args = {serverBinary,   "verify",
                                     "--replay",     replayPath,
                                     "--score",      std::to_string(claim.score),
                                     "--size",       std::to_string(claim.size),
                                     "--level",      std::to_string(claim.level),
                                     "--version",    claim.gameVersion,
                                     "--out",        outPath};
    // The pointers lead into the strings of `args`, which must not change or go away before the
    // spawn. The closing null marks the end of the list.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's own chatter goes nowhere: the verdict comes back through the file.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, serverBinary.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself. Where a failed exec shows up only as an early
    // exit of the child, it is caught further down as a missing verdict.
    if (rc != 0) return Refuse("cannot start the verifier");
    // The steady clock keeps the limit right when the system time is changed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    int status = 0;
    for (;;) {
        // WNOHANG makes waitpid return 0 while the child still runs, so the loop can watch the
        // deadline, looking about every 5 ms.
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0) return Refuse("the verifier was lost");
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            // The child has been killed and waited for by now, so it leaves no zombie. This
            // SIGKILL is a refusal and never reaches the signal check below.
            return Refuse("the replay took longer than " + std::to_string(timeoutSeconds) + " s to verify");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        // Signals a replay cannot raise in its player: someone (an operator, the OOM killer, a shutdown)
        // stopped it. Anything else is the replay crashing the player.
        if (sig == SIGKILL || sig == SIGTERM || sig == SIGINT || sig == SIGHUP || sig == SIGQUIT)
            return {false, "the verifier was stopped by signal " + std::to_string(sig), true};
        return Refuse("the replay crashed the verifier");
    }
    if (!WIFEXITED(status)) return Refuse("the replay crashed the verifier");
    // The exit code is not consulted: a child that exits by itself is judged by its file alone.
    const auto text = platform::Files::ReadAllText(outPath);
    if (!text) return Refuse("the verifier gave no verdict");
    // With exceptions off, broken JSON gives a discarded value, which fails the is_object test
    // below.
    const auto j = nlohmann::json::parse(*text, nullptr, false);
    if (!j.is_object() || !j.contains("verified")) return Refuse("the verifier gave no verdict");
    return {j.value("verified", false), j.value("reason", std::string())};
}

} // namespace server
