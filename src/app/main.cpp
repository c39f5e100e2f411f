// The vorlix executable: parses the command line, sets up the engine and runs the game.
#include <CLI/CLI.hpp>

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/AppIcon.h"
#include "content/AssetFolder.h"
#include "content/LevelDump.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Notice.h"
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
#include "platform/sdk/RemoteConfigLocal.h"
#include "platform/storage/Files.h"
#include "platform/storage/Paths.h"
#include "content/LevelCheck.h"
#include "progress/SaveData.h"
#include "progress/ZuvSaver.h"
#include "scenes/GameScenes.h"
#include "app/OnlineSession.h"
#include "app/PlayLevel.h"
#include "app/Replay.h"
#include "app/ReplaySession.h"
#include "app/StartupChecks.h"
#include "app/RunLoop.h"
#include "app/StartupClock.h"
#include "services/ZuvGameLoader.h"
#include "services/ZuvCrossPromotionHandler.h"

namespace {
struct Options {
    bool headless = false;
    long frames = -1;
    std::string dataDir;
    uint32_t seed = 0;
    bool log = false;
    bool offline = false;
    bool autoplay = false;    // the built-in pilot plays
    std::string autoplayMode; // "good" (default) or "bad"
    long runs = -1;
    bool printSave = false;
    int dumpLevel = -1;
    bool dumpCatalogue = false;
    std::string checkLevel; // a level file to check
    std::string playLevel;  // a level file to play
    bool ephemeral = false;  // play in a throw-away data folder
    bool mute = false;
    bool stats = false;
    bool direct = false;       // developer: straight into the game scene
    bool startupTimes = false; // print the start-up figures at exit
    std::string window = "540x960";
    std::string screenshot;
    long screenshotFrame = 30;
    std::string sceneScale = "auto";
    std::string screenshotAt; // moments to capture, comma-separated
    std::string record;       // write a replay of every run here
    std::string replay;       // play this replay back
    std::optional<scenes::Replay> replayData;
    std::string remoteConfig = VORLIX_REMOTE_CONFIG_URL;
    float adFill = 1;
    int adLatencyMs = 300;
    bool promo = false;
    std::string promoHost;
    std::string service = VORLIX_SERVICE_URL; // the online service (empty: none)
    bool serviceRecords = false;              // the session is recorded for the service
};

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

std::vector<std::string> SplitList(const std::string& list) {
    std::vector<std::string> out;
    size_t start = 0;
    while (!list.empty() && start <= list.size()) {
        const size_t comma = std::min(list.find(',', start), list.size());
        out.push_back(list.substr(start, comma - start));
        start = comma + 1;
    }
    return out;
}

// `--screenshot shots/run.png` with the moment "fever" writes shots/run-fever.png.
std::string MomentFile(const std::string& base, const std::string& moment) {
    const size_t slash = base.find_last_of('/');
    const size_t dot = base.find_last_of('.');
    const bool ext = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (ext ? base.substr(0, dot) : base) + "-" + moment + ".png";
}

// "auto": a software rasteriser lowers the 3D views' resolution while frames run over budget (not for
// captures, which stay repeatable); otherwise a fixed fraction of the window, 0.25..1.
bool ParseSceneScale(const std::string& s, float& out) {
    if (s == "auto") {
        out = 0;
        return true;
    }
    try {
        size_t used = 0;
        out = std::stof(s, &used);
        return used == s.size() && out >= 0.25f && out <= 1.f;
    } catch (const std::exception&) {
        return false;
    }
}

bool ParseWindowSize(const std::string& s, int& w, int& h) {
    const size_t x = s.find('x');
    auto digits = [](const std::string& t) {
        return !t.empty() && t.size() <= 5 && t.find_first_not_of("0123456789") == std::string::npos;
    };
    if (x == std::string::npos || !digits(s.substr(0, x)) || !digits(s.substr(x + 1))) return false;
    w = std::stoi(s.substr(0, x));
    h = std::stoi(s.substr(x + 1));
    return w >= 64 && h >= 64 && w <= 16384 && h <= 16384;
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

// The manual page vorlix(6), written from the same option table as --help.
void PrintMan(const CLI::App& app) {
    auto roff = [](std::string t) {
        std::string out;
        for (char c : t) {
            if (c == '\\')
                out += "\\e";
            else if (c == '-')
                out += "\\-";
            else
                out += c;
        }
        if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
        return out;
    };
    std::printf(".TH VORLIX 6 \"\" \"Vorlix %s\" \"Games\"\n", scenes::GameVersion());
    std::printf(".SH NAME\nvorlix \\- steer a snake through the rings of a tube\n");
    std::printf(".SH SYNOPSIS\n.B vorlix\n[\\fIOPTIONS\\fR]\n");
    std::printf(".SH DESCRIPTION\n%s\n.PP\nDrag sideways, or hold the arrow keys, A and D, the d-pad or the "
                "left stick, to "
                "spin the snake around the tube and thread it through the gaps of the rings. Space, Enter or "
                "the pad's A "
                "start a run; in the menus the arrows or the stick move the focus and Enter or A press. "
                "Escape or B is "
                "the back key. F11 or Alt+Enter switches to full screen.\n",
                roff(app.get_description()).c_str());
    std::printf(".SH OPTIONS\n");
    for (const CLI::Option* o :
         app.get_options([](const CLI::Option* o) { return !o->get_group().empty(); })) {
        std::string name = o->get_name(false, true);
        const std::string type = o->get_type_name();
        std::printf(".TP\n.B %s", roff(name).c_str());
        if (o->get_expected_min() > 0 && !type.empty()) std::printf(" \\fI%s\\fR", roff(type).c_str());
        std::printf("\n%s\n", roff(o->get_description()).c_str());
    }
    std::printf(
        ".SH EXIT STATUS\n0 on success; 1 when the game cannot start (no display, a missing or damaged "
        "assets folder) or a replay diverged; 2 for a bad option or a replay file it refuses.\n");
    std::printf(
        ".SH ENVIRONMENT\n.TP\n.B VORLIX_DATA_DIR\nfolder for the save file and preferences\n.TP\n"
        ".B VORLIX_ASSETS_DIR\nthe game's data, instead of the share/vorlix folder next to the binary\n");
}

// An integer option with one documented range and one short message for anything outside it.
template <class T>
void IntOption(CLI::App& app, const char* name, T& target, long long lo, long long hi, const std::string& help) {
    app.add_option_function<std::string>(
           name,
           [name, &target, lo, hi](const std::string& text) {
               long long v = 0;
               const char* end = text.data() + text.size();
               auto [ptr, ec] = std::from_chars(text.data(), end, v);
               if (ec != std::errc() || ptr != end || v < lo || v > hi)
                   throw CLI::ValidationError(std::string(name) + " wants a whole number from " + std::to_string(lo) +
                                              " to " + std::to_string(hi) + " (got '" + text.substr(0, 24) + "')");
               target = static_cast<T>(v);
           },
           help + " (" + std::to_string(lo) + ".." + std::to_string(hi) + ")")
        ->type_name("N");
}

int Fail(const std::string& msg) {
    std::fprintf(stderr, "vorlix: %s\n", msg.c_str());
    return 2;
}

const char* FirstScene(const Options& opt) { return opt.direct ? scenes::DIRECT_FIRST_SCENE : scenes::FIRST_SCENE; }

int RunHeadless(const Options& opt) {
    platform::Engine engine;
    auto* renderer = engine.AddSystem(
        std::make_unique<platform::Renderer>(std::make_unique<platform::NullRenderBackend>()));
    engine.AddSystem(platform::AudioSystem::CreateDefault(true));
    scenes::RegisterGameScenes(engine.scenes());
    platform::HeadlessHost host(engine);
    engine.scenes().LoadSceneNow(FirstScene(opt));
    if (opt.replayData) {
        scenes::ReplayInput input;
        engine.SetInputSource(&input);
        const int rc = scenes::PlayReplay(
            [&](float delta) {
                engine.Tick(delta);
                return true;
            },
            input, *opt.replayData, opt.replay);
        engine.SetInputSource(nullptr);
        return rc;
    }
    scenes::RunLoopOptions run;
    run.record = opt.record;
    run.firstScene = FirstScene(opt);
    if (opt.serviceRecords) run.onRunFinished = scenes::OfferRunsToService(opt.record);
    run.autoplay = opt.autoplay;
    run.badPilot = opt.autoplayMode == "bad";
    run.runs = opt.runs;
    // Without a stop condition a plain start shows 600 frames; the pilot plays on.
    run.frames = opt.frames >= 0 ? opt.frames : (run.autoplay || opt.runs > 0 ? -1 : 600);
    run.seed = opt.seed;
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

int RunWindow(const Options& opt, int width, int height, float sceneScale) {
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
    cfg.width = width;
    cfg.height = height;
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
    engine.scenes().LoadSceneNow(FirstScene(opt));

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
    if (opt.replayData) {
        scenes::ReplayInput input;
        engine.SetInputSource(&input);
        const int rc = scenes::PlayReplay(
            [&](float delta) {
                host->SetNextDelta(delta);
                return host->Step();
            },
            input, *opt.replayData, opt.replay);
        engine.SetInputSource(nullptr);
        renderer->ShutdownBackend();
        return rc != 0 ? rc : std::max(result, 0);
    }
    // The pilot's finger replaces the mouse.
    platform::ScriptedInput pilotInput;
    if (opt.autoplay) host->steering().SetInner(pilotInput);
    scenes::RunLoopOptions run;
    run.autoplay = opt.autoplay;
    run.badPilot = opt.autoplayMode == "bad";
    run.runs = opt.runs;
    run.frames = opt.frames;
    run.seed = opt.seed;
    run.record = opt.record;
    run.firstScene = FirstScene(opt);
    if (opt.serviceRecords) run.onRunFinished = scenes::OfferRunsToService(opt.record);
    platform::FrameStats stats;
    const std::string& gl = host->glRenderer();
    const bool softwareGl = gl.find("llvmpipe") != std::string::npos ||
                            gl.find("softpipe") != std::string::npos || gl.find("swrast") != std::string::npos;
    const bool governed = sceneScale == 0 && softwareGl && !capturing;
    if (sceneScale > 0) renderer->SetSceneScale(sceneScale);
    platform::SceneScaleGovernor::Config governorConfig;
    governorConfig.startScale = governorConfig.minScale; // only software GL is governed
    platform::SceneScaleGovernor governor(governorConfig);
    scenes::StartupClock startup;
    host->SetAfterPresent([&] { startup.FramePresented(); });
    scenes::RunLoop(
        [&] {
            startup.FrameBegins(engine.scenes());
            bool more = host->Step();
            if (opt.stats) stats.Record(host->lastFrameWorkSeconds(), renderer->stats().drawCalls);
            if (governed) renderer->SetSceneScale(governor.Update(host->lastFrameWorkSeconds()));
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
} // namespace

int main(int argc, char** argv) {
    Options opt;
    CLI::App app{"Vorlix: steer the snake through the rings of the tube."};
    app.add_flag("--headless", opt.headless, "Run without a window, sound or real clock");
    IntOption(app, "--frames", opt.frames, 0, 1000000000, "Stop after N frames");
    app.add_option("--data-dir", opt.dataDir, "Folder for the save file and preferences");
    IntOption(app, "--seed", opt.seed, 0, 4294967295LL, "Seed of the shared random source");
    app.add_flag("--log", opt.log, "Print the engine log to stderr");
    app.add_flag("--offline", opt.offline, "Act as if there were no internet connection");
    app.add_option("--autoplay", opt.autoplayMode, "Let the built-in pilot play: good (default) or bad")
        ->expected(0, 1)
        ->check(CLI::IsMember({"", "good", "bad"}));
    IntOption(app, "--runs", opt.runs, 1, 1000000, "Stop after N finished runs");
    app.add_flag("--print-save", opt.printSave, "Print the saved player record as one JSON line and exit");
    IntOption(app, "--dump-level", opt.dumpLevel, 0, Zuv::SaveData::MAX_LEVEL,
              "Print level N as played (designed or freshly generated) as one JSON line and exit");
    app.add_flag("--dump-catalogue", opt.dumpCatalogue, "Print one JSON line per ring template and exit");
    app.add_option("--check-level", opt.checkLevel, "Check a level file, print every problem and exit (1 if any)");
    app.add_option("--play-level", opt.playLevel, "Play one level file; the save is not touched");
    app.add_flag("--ephemeral", opt.ephemeral, "Play without saving anything (a throw-away data folder)");
    app.add_flag("--mute", opt.mute, "Play without sound");
    app.add_flag("--stats", opt.stats,
                 "At exit, print frame-time median, 95th and 99th percentile, draw calls and peak memory");
    app.add_flag("--direct", opt.direct, "Developer start: skip the logo and loading screens");
    app.add_flag("--startup-times", opt.startupTimes,
                 "At exit, print the milliseconds from process start to the first, loading and game frames");
    app.add_option("--window", opt.window, "Window size in pixels, WxH (default 540x960)");
    app.add_option("--scene-scale", opt.sceneScale,
                   "Resolution of the 3D views as a fraction of the window, 0.25..1, or auto (default)");
    auto* shot = app.add_option("--screenshot", opt.screenshot, "Write frame --screenshot-frame as PNG, then exit");
    IntOption(app, "--screenshot-frame", opt.screenshotFrame, 1, 1000000, "Frame to capture (default 30)");
    app.get_option("--screenshot-frame")->needs(shot);
    app.add_option("--remote-config", opt.remoteConfig, "Address of the remote settings (http, https or file)");
    app.add_option("--service", opt.service,
                   "Address of the online service (vorlix-server): world leaderboards, settings, analytics");
    app.add_option("--ad-fill", opt.adFill, "Share of ad requests the house-ad network fills, 0 to 1 (default 1)")
        ->check(CLI::Range(0.0, 1.0));
    IntOption(app, "--ad-latency", opt.adLatencyMs, 0, 60000,
              "Milliseconds the house-ad network takes to load an ad (default 300)");
    app.add_flag("--promo", opt.promo, "Open the full-screen cross-promotion page over home once a video is ready");
    app.add_option("--promo-host", opt.promoHost, "Address of the file host with the cross-promotion list and videos");
    app.add_option("--screenshot-at", opt.screenshotAt,
                   "With --screenshot FILE: write FILE-MOMENT.png the first time each moment happens "
                   "(ready, first-pass, fever, win-panel, lose-panel, level-up; comma-separated)")
        ->needs(shot);
    app.add_option("--record", opt.record, "Write a replay of every run of the session to FILE");
    app.add_option("--replay", opt.replay,
                   "Play the replay FILE back (headless or in the window) and check it");
    // Build helpers, not shown in --help: the icon and the manual page of the install.
    std::vector<std::string> writeIcon;
    bool printMan = false;
    app.add_option("--write-icon", writeIcon, "Write the icon: SIZE FILE")->expected(2)->group("");
    app.add_flag("--print-man", printMan, "Print the manual page")->group("");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "vorlix: %s (see --help)\n", e.what());
        return 2;
    }
    opt.autoplay = app.count("--autoplay") > 0;
    if (printMan) {
        PrintMan(app);
        return 0;
    }
    if (!writeIcon.empty()) {
        const int size = std::atoi(writeIcon[0].c_str());
        if (!content::AppIcon::Write(size, writeIcon[1]))
            return Fail("cannot write the icon " + writeIcon[1]);
        return 0;
    }
    int width = 0, height = 0;
    if (!ParseWindowSize(opt.window, width, height))
        return Fail("--window wants WIDTHxHEIGHT in pixels, each 64..16384 (got '" + opt.window + "')");
    if (opt.headless && !opt.screenshot.empty()) return Fail("--screenshot needs the window; drop --headless");
    float sceneScale = 0;
    if (!ParseSceneScale(opt.sceneScale, sceneScale))
        return Fail("--scene-scale wants auto or a number from 0.25 to 1 (got '" + opt.sceneScale + "')");
    if (!opt.screenshot.empty() && opt.screenshot.back() == '/')
        return Fail("--screenshot wants a file name, not a folder");

    for (const std::string& m : SplitList(opt.screenshotAt))
        if (!scenes::RunMoments::Valid(m)) return Fail("--screenshot-at: unknown moment '" + m + "'");
    if (!opt.record.empty() && !opt.replay.empty()) return Fail("--record and --replay cannot be combined");
    if (!opt.replay.empty() && opt.autoplay)
        return Fail("--replay plays the recorded input; drop --autoplay");
    if (!opt.record.empty() && (opt.record.back() == '/' || std::filesystem::is_directory(opt.record)))
        return Fail("--record wants a file name, not a folder");
    if (app.count("--data-dir") && opt.dataDir.empty()) return Fail("--data-dir wants a folder name");
    platform::Notice::SetThroughLog(opt.log);

    // The bootstrapper's last step switches the log off for good and a developer's --log keeps it on;
    // until then (the window, the services starting) it prints only with --log too.
    Zuv::ZuvGameLoader::keepLogOutput = opt.log;
    platform::Log::SetEnabled(opt.log);
    if (!opt.dataDir.empty()) platform::Paths::SetPersistentDataPath(opt.dataDir);
    if (opt.printSave) {
        // Only reads: a missing or unreadable save stays as it is.
        if (!Zuv::ZuvSaver::IsExists()) {
            std::puts("no save");
            return 1;
        }
        auto data = Zuv::ZuvSaver::Load<Zuv::SaveData>();
        std::puts(data ? data->ToJson().c_str() : "unreadable save");
        return data ? 0 : 1;
    }
    // Checked before anything loads: a broken install names its folder and leaves the save alone.
    if (auto problem = content::AssetFolder::Problem(platform::Paths::AssetsPath())) {
        std::fprintf(stderr, "vorlix: %s (reinstall the game, or point VORLIX_ASSETS_DIR at its assets)\n",
                     problem->c_str());
        return 1;
    }
    if (opt.offline) platform::Device::Get().SetOffline(true);
    platform::RemoteConfigLocal::SetAddress(opt.remoteConfig);
    platform::HouseAdsSettings ads;
    ads.fillRate = opt.adFill;
    ads.latencyMs = opt.adLatencyMs;
    ads.autoCloseSeconds = opt.autoplay ? 1.f : 0.f; // the pilot does not tap adverts away
    // Adverts arrive on the wall clock from another thread: a recorded session plays without them, so
    // that its playback meets exactly the same frames.
    // With the service every session is recorded, so each run can be replayed and ranked.
    const bool remoteConfigGiven = app.count("--remote-config") > 0;
    opt.serviceRecords = !opt.service.empty() && opt.replay.empty() && opt.playLevel.empty() &&
                         opt.checkLevel.empty() && opt.dumpLevel < 0 && !opt.dumpCatalogue;
    if (!opt.record.empty() || !opt.replay.empty() || opt.serviceRecords) ads.fillRate = 0;
    platform::HouseAdsNetwork::Configure(ads);
    if (!opt.promoHost.empty()) Zuv::ZuvCrossPromotionHandler::SetHost(opt.promoHost);
    Zuv::ZuvCrossPromotionHandler::s_openPageWhenAvailable = opt.promo;
    // A recording without a seed takes a fresh one, so that its playback can draw the same numbers.
    if ((!opt.record.empty() || opt.serviceRecords) && !opt.seed) opt.seed = platform::Entropy::NewSeed() | 1u;
    std::unique_ptr<ScratchDir> replayData;
    if (!opt.replay.empty()) {
        opt.replayData = LoadReplay(opt.replay);
        if (!opt.replayData) return 2;
        opt.seed = opt.replayData->seed;
        opt.direct = opt.replayData->firstScene == scenes::DIRECT_FIRST_SCENE;
        // A playback never writes the player's save or preferences: it runs on a scratch folder.
        replayData = std::make_unique<ScratchDir>();
        platform::Paths::SetPersistentDataPath(replayData->path);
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
    // A session: the content it needs, then a data folder of its own, and only then the save.
    if (int rc = scenes::CheckEssentialContent()) return rc;
    if (!opt.playLevel.empty() && !scenes::PreparePlayLevel(opt.playLevel)) return 1;
    if (int rc = scenes::OpenDataFolder(opt.ephemeral && opt.playLevel.empty())) return rc;
    if (opt.serviceRecords) {
        if (opt.record.empty())
            opt.record = platform::Files::Join(platform::Paths::PersistentDataPath(), scenes::SERVICE_RECORDING);
        scenes::ConnectOnlineService(opt.service, remoteConfigGiven);
    }
    if (opt.seed) platform::Random::InitState(opt.seed);
    return opt.headless ? RunHeadless(opt) : RunWindow(opt, width, height, sceneScale);
}
