#include "app/RunLoop.h"

#include <cstdio>
#include <memory>
#include <optional>

#include "gameplay/AutoPilot.h"
#include "progress/RunCarryOver.h"
#include "gameplay/SDLevelManager.h"
#include "app/AdTapCheck.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "progress/UserStorage.h"
#include "scenes/GameScenes.h"
#include "scenes/IngameScene.h"
#include "app/ReplaySession.h"
#include "services/ZuvAdsHandler.h"

namespace scenes {

using Snake::SDLevelManager;

namespace {
// A run's line is printed when its scene ends, so it can say how many interstitials the run showed
// (they come after the result: on the lose panel, or on the way to the next level).
class RunLines {
public:
    // `replay` names the replay file a line may mention: empty when there is none, or none was written.
    explicit RunLines(std::function<std::string()> replay) : m_replay(std::move(replay)) {}
    ~RunLines() { Print(); }
    void Finished(const Snake::RunReport& r) {
        Print();
        ++m_count;
        m_unprinted = r;
        m_scene = platform::Engine::Current().scenes().activeHandle();
    }
    void AfterFrame() {
        if (m_unprinted && platform::Engine::Current().scenes().activeHandle() != m_scene) Print();
    }
    void Print() {
        if (!m_unprinted) return;
        const int ads = Snake::RunCarryOver::Current().interstitialsShown - m_adsBefore;
        m_adsBefore = Snake::RunCarryOver::Current().interstitialsShown;
        PrintRunLine(m_count, *m_unprinted, ads, m_replay ? m_replay() : std::string());
        m_unprinted.reset();
    }
    long count() const { return m_count; }

private:
    std::function<std::string()> m_replay;
    std::optional<Snake::RunReport> m_unprinted;
    int m_scene = -1;
    int m_adsBefore = Snake::RunCarryOver::Current().interstitialsShown;
    long m_count = 0;
};
} // namespace

int RunLoop(platform::HeadlessHost& host, const RunLoopOptions& options) {
    return RunLoop(
        [&host] {
            host.Step();
            return true;
        },
        &host.input(), options);
}

int RunLoop(const std::function<bool()>& step, platform::ScriptedInput* pilotInput,
            const RunLoopOptions& options) {
    std::unique_ptr<Snake::AutoPilot> pilot;
    if (options.autoplay && pilotInput)
        pilot = std::make_unique<Snake::AutoPilot>(
            Snake::AutoPilot::Style::Parse(options.pilot).value_or(Snake::AutoPilot::Style{}),
            options.seed ? options.seed : 7u,
            options.pilotKeys ? Snake::AutoPilot::Controls::Keys : Snake::AutoPilot::Controls::Pointer);
    std::unique_ptr<AdTapCheck> adCheck;
    if (options.adCheck && pilotInput) adCheck = std::make_unique<AdTapCheck>();
    long finished = 0;
    std::unique_ptr<ReplayRecorder> recorder;
    if (!options.record.empty())
        recorder = std::make_unique<ReplayRecorder>(options.record, options.seed, options.firstScene);
    // A failed replay write is said at once, and from then on no run line names the file.
    bool replayFailed = false;
    auto replayWritten = [&] {
        if (!replayFailed && recorder && !recorder->Flush()) {
            replayFailed = true;
            std::fprintf(stderr, "vorlix: could not write the replay to %s\n", options.record.c_str());
        }
        return !replayFailed;
    };
    RunLines lines([&]() -> std::string { return recorder && replayWritten() ? options.record : std::string(); });
    SDLevelManager::OnRunFinished() = [&](const Snake::RunReport& r) {
        if (recorder) recorder->OnRunFinished(r);
        lines.Finished(r);
        finished = lines.count();
        if (options.onRunFinished) options.onRunFinished(r, finished);
    };
    // After the last run, its timeline plays on until the scene reloads (or ten seconds pass).
    int lastScene = -1;
    long afterLast = 0;
    for (long f = 0; options.frames < 0 || f < options.frames; ++f) {
        if (pilot) pilot->Update(*pilotInput, platform::Screen::width(), platform::Screen::height());
        if (adCheck) adCheck->Update(*pilotInput);
        if (!step()) break;
        if (recorder) recorder->AfterFrame();
        lines.AfterFrame();
        if (options.runs > 0 && finished >= options.runs) {
            const int scene = platform::Engine::Current().scenes().activeHandle();
            if (lastScene < 0) lastScene = scene;
            if (scene != lastScene || ++afterLast > 600) break;
        }
    }
    lines.Print();
    if (adCheck) std::printf("%s\n", adCheck->SummaryJson().c_str());
    SDLevelManager::OnRunFinished() = nullptr;
    if (recorder && !replayWritten()) return 1;
    // A last try; progress the disk would not take makes the session end with its own status.
    if (auto* storage = Zuv::UserStorage::Instance(); storage && !storage->RetryUnsaved())
        return EXIT_UNSAVED;
    return 0;
}

void PrintRunLine(long run, const Snake::RunReport& r, int ads, const std::string& replayPath) {
    std::string replay;
    if (!replayPath.empty()) {
        replay = ",\"replay\":\"";
        for (char c : replayPath) {
            if (c == '"' || c == '\\') replay += '\\';
            if (static_cast<unsigned char>(c) >= 0x20) replay += c;
        }
        replay += '"';
    }
    std::printf("{\"run\":%ld,\"level\":%d,\"result\":\"%s\",\"score\":%d,\"percent\":%d,\"size\":%d,"
                "\"frames\":%d,\"ads\":%d%s}\n",
                run, r.level, r.won ? "won" : "lost", r.score, r.percent, r.size, r.frames, ads,
                replay.c_str());
    std::fflush(stdout);
}

int PlayReplay(const std::function<bool(float delta)>& stepWith, ReplayInput& input, const Replay& replay,
               const std::string& path) {
    platform::Engine& engine = platform::Engine::Current();
    std::optional<Snake::RunReport> report;
    SDLevelManager::OnRunFinished() = [&report](const Snake::RunReport& r) { report = r; };
    struct Reset {
        ~Reset() { SDLevelManager::OnRunFinished() = nullptr; }
    } reset;
    auto diverged = [](size_t run, size_t frame, const char* what) {
        std::fprintf(stderr, "vorlix: the replay diverged at run %zu, frame %zu: %s\n", run, frame, what);
        return 1;
    };
    RunLines lines([&path] { return path; });
    size_t next = 0; // the next run to start
    const SDLevelManager* runOf = nullptr;
    if (replay.runs.empty()) return 0;
    const uint32_t last = replay.runs.back().finishFrame;
    for (uint32_t k = 0; k <= last; ++k) {
        // A run begins at the frame after its game scene was loaded, exactly where the recording began it.
        if (next < replay.runs.size() && k == replay.runs[next].startFrame) {
            if (!SDLevelManager::I || SDLevelManager::I == runOf)
                return diverged(next + 1, k, "the game scene was not loaded at the run's start");
            runOf = SDLevelManager::I;
            PrepareReplayRun(replay.runs[next]);
            report.reset();
            ++next;
        }
        const ReplayFrame& f = replay.frames[k];
        input.next = &f;
        const bool more = stepWith(f.delta);
        input.next = nullptr;
        const size_t run = next; // 1-based number of the run this frame belongs to (0: before the first)
        if (RunStateHash() != f.hash) return diverged(run, k + 1, "the run's state differs");
        if (run > 0 && k == replay.runs[run - 1].finishFrame) {
            const ReplayRun& r = replay.runs[run - 1];
            if (!report) return diverged(run, k + 1, "the run did not finish");
            if (!(ReplayResult{report->won, report->score, report->percent, report->size, report->frames} ==
                  r.result))
                return diverged(run, k + 1, "the result differs");
            lines.Finished(*report);
        }
        lines.AfterFrame();
        if (!more) return 0; // the window was closed
    }
    // As after a recorded session's last run, its timeline plays on (untouched) until the scene reloads
    // or six seconds pass, so its panels can be seen and captured.
    const int scene = engine.scenes().activeHandle();
    for (int f = 0; f < 360 && engine.scenes().activeHandle() == scene; ++f)
        if (!stepWith(1.f / 60.f)) break;
    lines.Print();
    return 0;
}

} // namespace scenes
