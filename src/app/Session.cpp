#include "app/Session.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "app/DifficultyReport.h"
#include "app/OnlineSession.h"
#include "app/PlayLevel.h"
#include "app/Replay.h"
#include "app/ReplaySession.h"
#include "app/RunLoop.h"
#include "app/StartupChecks.h"
#include "app/StartupClock.h"
#include "content/AppIcon.h"
#include "content/AssetFolder.h"
#include "content/LevelCheck.h"
#include "content/LevelDump.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "platform/host/FrameStats.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/SdlHost.h"
#include "platform/math/Random.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneScaleGovernor.h"
#include "platform/render/gl/GLRenderBackend.h"
#include "platform/render/null/NullRenderBackend.h"
#include "platform/sdk/HouseAdsNetwork.h"
#include "platform/storage/Files.h"
#include "platform/storage/Paths.h"
#include "progress/SaveData.h"
#include "progress/ZuvSaver.h"
#include "scenes/GameScenes.h"

namespace app {

namespace {

// A replay file read and checked; the caller exits 2 when it is refused.
std::optional<scenes::Replay> LoadReplay(const std::string& path) {
    auto bytes = platform::Files::ReadAllBytes(path);
    if (!bytes) {
        std::fprintf(stderr, "vorlix: cannot read the replay %s\n", path.c_str());
        return std::nullopt;
    }
    std::string error;
    auto replay = scenes::Replay::Parse(bytes->data(), bytes->size(), error);
    if (!replay) std::fprintf(stderr, "vorlix: %s: %s\n", path.c_str(), error.c_str());
    return replay;
}

// `--screenshot shots/run.png` with the moment "fever" writes shots/run-fever.png.
std::string MomentFile(const std::string& base, const std::string& moment) {
    const size_t slash = base.find_last_of('/');
    const size_t dot = base.find_last_of('.');
    const bool ext = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (ext ? base.substr(0, dot) : base) + "-" + moment + ".png";
}

// A temporary data folder, removed again at exit.
struct ScratchDir {
    std::string path;
    ScratchDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vorlix-replay-XXXXXX").string();
        path = ::mkdtemp(tmpl.data()) ? tmpl : std::string();
    }
    ~ScratchDir() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

// The session as both hosts run it: the options filled once, and the replay when one plays back.
struct Session {
    const LaunchOptions& opt;
    std::optional<scenes::Replay> replay;

    const char* FirstScene() const { return opt.direct ? scenes::DIRECT_FIRST_SCENE : scenes::FIRST_SCENE; }

    scenes::RunLoopOptions RunOptions() const {
        scenes::RunLoopOptions run;
        run.record = opt.record;
        run.firstScene = FirstScene();
        run.autoplay = opt.autoplay;
        run.pilot = opt.autoplayMode;
        run.adCheck = opt.adCheck;
        run.runs = opt.runs;
        run.frames = opt.frames;
        // Without a stop condition a plain headless start shows 600 frames; the pilot plays on.
        if (opt.headless && opt.frames < 0 && !run.autoplay && opt.runs <= 0) run.frames = 600;
        run.seed = opt.seed;
        if (opt.serviceRecords) run.onRunFinished = scenes::OfferRunsToService(opt.record);
        return run;
    }

    // Plays the replay back through `stepWith` (one frame with the recorded delta); the engine's input
    // comes from the replay meanwhile.
    int PlayBack(platform::Engine& engine, const std::function<bool(float delta)>& stepWith) const {
        scenes::ReplayInput input;
        engine.SetInputSource(&input);
        const int rc = scenes::PlayReplay(stepWith, input, *replay, opt.replay);
        engine.SetInputSource(nullptr);
        return rc;
    }
};

int RunHeadless(const Session& session) {
    const LaunchOptions& opt = session.opt;
    platform::Engine engine;
    auto* renderer = engine.AddSystem(
        std::make_unique<platform::Renderer>(std::make_unique<platform::NullRenderBackend>()));
    engine.AddSystem(platform::AudioSystem::CreateDefault(true));
    scenes::RegisterGameScenes(engine.scenes());
    platform::HeadlessHost host(engine);
    engine.scenes().LoadSceneNow(session.FirstScene());
    if (session.replay) {
        return session.PlayBack(engine, [&](float delta) {
            engine.Tick(delta);
            return true;
        });
    }
    const scenes::RunLoopOptions run = session.RunOptions();
    if (!opt.stats && !opt.startupTimes) {
        const int rc = scenes::RunLoop(host, run);
        // Headless sessions end right after their last run: give the service a moment to take it.
        if (opt.serviceRecords) scenes::FinishOnlineSession([&host] { host.Step(); }, 5000);
        return rc;
    }
    platform::FrameStats stats;
    scenes::StartupClock startup;
    auto step = [&] {
        startup.FrameBegins(engine.scenes());
        auto t0 = std::chrono::steady_clock::now();
        host.Step();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        stats.Record(seconds, renderer->stats().drawCalls);
        startup.FrameDrawn(seconds);
        startup.FramePresented();
        return true;
    };
    int rc = scenes::RunLoop(step, &host.input(), run);
    if (opt.serviceRecords) scenes::FinishOnlineSession([&host] { host.Step(); }, 5000);
    if (opt.stats) stats.Print(stdout);
    if (opt.startupTimes) startup.Print(stdout);
    return rc;
}

// True when SDL will find no screen to open a window on (it would silently draw offscreen).
bool NoDisplay() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    return !set("SDL_VIDEODRIVER") && !set("DISPLAY") && !set("WAYLAND_DISPLAY");
}

int RunWindow(const Session& session) {
    const LaunchOptions& opt = session.opt;
    if (NoDisplay()) {
        // A bounded run (a capture, a frame or run limit) still works offscreen; play needs a screen.
        if (opt.screenshot.empty() && opt.frames < 0 && opt.runs < 0 && opt.replay.empty()) {
            std::fprintf(stderr,
                         "vorlix: no display found (DISPLAY and WAYLAND_DISPLAY are unset); run "
                         "'vorlix --headless' to play without a window, or start it under xvfb-run\n");
            return 1;
        }
        std::fprintf(stderr, "vorlix: no display found; drawing offscreen instead, nothing will be shown\n");
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    platform::Engine engine;
    platform::SdlHostConfig cfg;
    cfg.width = opt.width;
    cfg.height = opt.height;
    const bool capturing = !opt.screenshot.empty();
    if (capturing) {
        // Repeatable frames for captures: fixed steps, no waiting.
        cfg.fixedDelta = 1.f / 60.f;
        cfg.pace = false;
    }
    std::unique_ptr<platform::SdlHost> host;
    platform::Renderer* renderer = nullptr;
    try {
        host = std::make_unique<platform::SdlHost>(engine, cfg);
        renderer = engine.AddSystem(
            std::make_unique<platform::Renderer>(std::make_unique<platform::GLRenderBackend>()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vorlix: cannot open the window: %s\n", e.what());
        return 1;
    }
    engine.AddSystem(platform::AudioSystem::CreateDefault(opt.mute));
    scenes::RegisterGameScenes(engine.scenes());
    engine.scenes().LoadSceneNow(session.FirstScene());

    int result = -1;
    scenes::RunMoments moments(SplitList(opt.screenshotAt));
    if (capturing && !opt.screenshotAt.empty()) {
        // Each moment once, the first time it happens; the session goes on.
        host->SetBeforePresent([&] {
            for (const std::string& m : moments.Poll()) {
                const std::string file = MomentFile(opt.screenshot, m);
                if (!renderer->CaptureScreenshot(file)) {
                    std::fprintf(stderr, "vorlix: could not write the screenshot to %s\n", file.c_str());
                    result = 1;
                }
            }
        });
    } else if (capturing) {
        host->SetBeforePresent([&] {
            if (platform::Time().frameCount < opt.screenshotFrame) return;
            if (result >= 0) return;
            if (renderer->CaptureScreenshot(opt.screenshot)) {
                result = 0;
            } else {
                std::fprintf(stderr, "vorlix: could not write the screenshot to %s\n",
                             opt.screenshot.c_str());
                result = 1;
            }
            host->RequestQuit();
        });
    }
    if (session.replay) {
        const int rc = session.PlayBack(engine, [&](float delta) {
            host->SetNextDelta(delta);
            return host->Step();
        });
        renderer->ShutdownBackend();
        return rc != 0 ? rc : std::max(result, 0);
    }
    // The pilot's finger replaces the mouse.
    platform::ScriptedInput pilotInput;
    if (opt.autoplay) host->steering().SetInner(pilotInput);
    const scenes::RunLoopOptions run = session.RunOptions();
    platform::FrameStats stats;
    const std::string& gl = host->glRenderer();
    const bool softwareGl = gl.find("llvmpipe") != std::string::npos ||
                            gl.find("softpipe") != std::string::npos || gl.find("swrast") != std::string::npos;
    const bool governed = opt.sceneScaleValue == 0 && softwareGl && !capturing;
    if (opt.sceneScaleValue > 0) renderer->SetSceneScale(opt.sceneScaleValue);
    platform::SceneScaleGovernor governor;
    int governedScene = -1;
    scenes::StartupClock startup;
    host->SetAfterPresent([&] {
        startup.FramePresented();
        if (opt.stats) stats.Presented(host->lastPresentSeconds(), host->lastInputLatencyMs());
    });
    scenes::RunLoop(
        [&] {
            startup.FrameBegins(engine.scenes());
            bool more = host->Step();
            if (opt.stats) stats.Record(host->lastFrameWorkSeconds(), renderer->stats().drawCalls);
            if (governed && !host->paused()) {
                if (engine.scenes().activeHandle() != governedScene) governor.Restart();
                governedScene = engine.scenes().activeHandle();
                renderer->SetSceneScale(governor.Update(host->lastFrameWorkSeconds(), host->lastPresentSeconds()));
            }
            startup.FrameDrawn(host->lastFrameWorkSeconds());
            return more;
        },
        opt.autoplay ? &pilotInput : nullptr, run);
    // The window has closed: what was not sent waits in the data folder for the next session.
    if (opt.serviceRecords) scenes::FinishOnlineSession(nullptr, 0);
    if (opt.stats) stats.Print(stdout);
    if (opt.startupTimes) startup.Print(stdout);
    if (opt.autoplay) host->steering().SetInner(host->input());
    renderer->ShutdownBackend(); // while the GL context still exists
    if (!opt.screenshotAt.empty()) return std::max(result, 0);
    if (capturing && result < 0) {
        std::fprintf(stderr, "vorlix: the window closed before frame %ld\n", opt.screenshotFrame);
        return 1;
    }
    return result < 0 ? 0 : result;
}

// --print-save only reads: a missing or unreadable save stays as it is.
int PrintSave() {
    if (!Zuv::ZuvSaver::IsExists()) {
        std::puts("no save");
        return 1;
    }
    auto data = Zuv::ZuvSaver::Load<Zuv::SaveData>();
    std::puts(data ? data->ToJson().c_str() : "unreadable save");
    return data ? 0 : 1;
}

// The report's workers play in throw-away folders of their own, without adverts or the network.
int DifficultyReport(const LaunchOptions& opt) {
    scenes::DifficultyReportOptions report;
    report.from = opt.reportFrom;
    report.to = opt.reportTo;
    if (opt.runs > 0) report.runs = static_cast<int>(opt.runs);
    if (opt.autoplay) report.pilots = {opt.autoplayMode.empty() ? "good" : opt.autoplayMode};
    report.seed = opt.seed ? opt.seed : 1;
    report.jobs = opt.jobs;
    report.chart = opt.chart;
    platform::Device::Get().SetOffline(true);
    platform::HouseAdsSettings noAds;
    noAds.fillRate = 0;
    platform::HouseAdsNetwork::Configure(noAds);
    return scenes::RunDifficultyReport(report, stdout);
}

} // namespace

int RunSession(LaunchOptions opt) {
    if (!opt.writeIcon.empty()) {
        const int size = std::atoi(opt.writeIcon[0].c_str());
        if (content::AppIcon::Write(size, opt.writeIcon[1])) return 0;
        std::fprintf(stderr, "vorlix: cannot write the icon %s\n", opt.writeIcon[1].c_str());
        return 2;
    }
    if (opt.printSave) return PrintSave();
    // Checked before anything loads: a broken install names its folder and leaves the save alone.
    if (auto problem = content::AssetFolder::Problem(platform::Paths::AssetsPath())) {
        std::fprintf(stderr, "vorlix: %s (reinstall the game, or point VORLIX_ASSETS_DIR at its assets)\n",
                     problem->c_str());
        return 1;
    }
    // A recording without a seed takes a fresh one, so that its playback can draw the same numbers.
    if ((!opt.record.empty() || opt.serviceRecords) && !opt.seed) opt.seed = platform::Entropy::NewSeed() | 1u;
    Session session{opt, std::nullopt};
    std::unique_ptr<ScratchDir> scratch;
    if (!opt.replay.empty()) {
        session.replay = LoadReplay(opt.replay);
        if (!session.replay) return 2;
        opt.seed = session.replay->seed;
        opt.direct = session.replay->firstScene == scenes::DIRECT_FIRST_SCENE;
        // A playback never writes the player's save or preferences: it runs on a scratch folder.
        scratch = std::make_unique<ScratchDir>();
        platform::Paths::SetPersistentDataPath(scratch->path);
    }
    if (opt.seed) scenes::SeedSession(opt.seed);

    // Read-only tools: no lock, nothing written.
    if (!opt.checkLevel.empty()) return content::LevelCheck::CheckFile(opt.checkLevel, stdout);
    if (opt.dumpLevel >= 0 || opt.dumpCatalogue) {
        if (opt.seed) platform::Random::InitState(opt.seed);
        platform::Engine engine; // templates are read from prototypes
        return opt.dumpLevel >= 0 ? content::LevelDump::DumpLevel(opt.dumpLevel, stdout)
                                  : content::LevelDump::DumpCatalogue(stdout);
    }
    if (opt.testRandom) {
        platform::Engine engine;
        return content::LevelDump::TestRandom();
    }
    // A session: the content it needs, then a data folder of its own, and only then the save.
    if (int rc = scenes::CheckEssentialContent()) return rc;
    if (!opt.difficultyReport.empty()) return DifficultyReport(opt);
    if (!opt.playLevel.empty() && !scenes::PreparePlayLevel(opt.playLevel)) return 1;
    if (int rc = scenes::OpenDataFolder(opt.ephemeral && opt.playLevel.empty())) return rc;
    if (opt.testObstacleDis) { // remembers its spacing in the preferences of the data folder
        platform::Engine engine;
        return content::LevelDump::TestObstacleDis(opt.testObstacleDisValue, stdout);
    }
    if (opt.serviceRecords) {
        if (opt.record.empty())
            opt.record = platform::Files::Join(platform::Paths::PersistentDataPath(), scenes::SERVICE_RECORDING);
        scenes::ConnectOnlineService(opt.service, opt.remoteConfigGiven);
    }
    if (opt.seed) platform::Random::InitState(opt.seed);
    return opt.headless ? RunHeadless(session) : RunWindow(session);
}

} // namespace app
