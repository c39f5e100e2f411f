// The vorlix executable: parses the command line, sets up the engine and runs the game.
#include <CLI/CLI.hpp>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "platform/host/FrameStats.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/SdlHost.h"
#include "platform/math/Random.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/gl/GLRenderBackend.h"
#include "platform/render/null/NullRenderBackend.h"
#include "platform/sdk/HouseAdsNetwork.h"
#include "platform/sdk/RemoteConfigLocal.h"
#include "platform/storage/Paths.h"
#include "content/LevelCheck.h"
#include "content/LevelDump.h"
#include "progress/SaveData.h"
#include "progress/ZuvSaver.h"
#include "scenes/GameScenes.h"
#include "scenes/PlayLevel.h"
#include "scenes/StartupChecks.h"
#include "scenes/RunLoop.h"
#include "scenes/StartupClock.h"
#include "services/ZuvCrossPromotionHandler.h"
#include "services/ZuvGameLoader.h"

namespace {
// Filled by the parser in main and read-only afterwards. A -1 in frames, runs or dumpLevel means
// the option was not given; the parser accepts no negative number for them, so the marker cannot
// be typed in. A seed of 0 likewise counts as no seed where main decides whether to call
// InitState.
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
    std::string remoteConfig = VORLIX_REMOTE_CONFIG_URL;
    float adFill = 1;
    int adLatencyMs = 300;
    bool promo = false;
    std::string promoHost;
};

// Splits at the first 'x', so "540x960" gives 540 and 960, while "1x2x3" fails because "2x3" is
// not all digits. w and h may already be written when the range test fails, so use them only after
// true.
bool ParseWindowSize(const std::string& s, int& w, int& h) {
    const size_t x = s.find('x');
    auto digits = [](const std::string& t) {
        // Five digits at most keep std::stoi from overflowing, and the digit test shuts out signs
        // and spaces.
        return !t.empty() && t.size() <= 5 && t.find_first_not_of("0123456789") == std::string::npos;
    };
    if (x == std::string::npos || !digits(s.substr(0, x)) || !digits(s.substr(x + 1))) return false;
    w = std::stoi(s.substr(0, x));
    h = std::stoi(s.substr(x + 1));
    return w >= 64 && h >= 64 && w <= 16384 && h <= 16384;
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
               // Reaching the end of the text matters as much as the error code: "12x" parses as
               // 12 but stops at the x and is refused. Empty and overflowing text fail through ec.
               if (ec != std::errc() || ptr != end || v < lo || v > hi)
                   throw CLI::ValidationError(std::string(name) + " wants a whole number from " + std::to_string(lo) +
                                              " to " + std::to_string(hi) + " (got '" + text.substr(0, 24) + "')");
               target = static_cast<T>(v);
           },
           help + " (" + std::to_string(lo) + ".." + std::to_string(hi) + ")")
        ->type_name("N");
}

// Returns 2, the code for a wrong command line, so that callers can print and leave main in one
// statement.
int Fail(const std::string& msg) {
    std::fprintf(stderr, "vorlix: %s\n", msg.c_str());
    return 2;
}

const char* FirstScene(const Options& opt) { return opt.direct ? scenes::DIRECT_FIRST_SCENE : scenes::FIRST_SCENE; }

// Runs the game on a null renderer and muted audio. The systems are added and the scenes
// registered before the first scene loads, since loading looks the scene up by name. The renderer
// pointer is only borrowed: the engine takes ownership of it.
int RunHeadless(const Options& opt) {
    platform::Engine engine;
    auto* renderer =
        engine.AddSystem(std::make_unique<platform::Renderer>(std::make_unique<platform::NullRenderBackend>()));
    engine.AddSystem(platform::AudioSystem::CreateDefault(true));
    scenes::RegisterGameScenes(engine.scenes());
    platform::HeadlessHost host(engine);
    engine.scenes().LoadSceneNow(FirstScene(opt));
    scenes::RunLoopOptions run;
    run.autoplay = opt.autoplay;
    run.badPilot = opt.autoplayMode == "bad";
    run.runs = opt.runs;
    // Without a stop condition a plain start shows 600 frames; the pilot plays on.
    run.frames = opt.frames >= 0 ? opt.frames : (run.autoplay || opt.runs > 0 ? -1 : 600);
    run.seed = opt.seed;
    // Without figures to print, the run loop drives the host directly and no clock is read.
    if (!opt.stats && !opt.startupTimes) return scenes::RunLoop(host, run);
    platform::FrameStats stats;
    scenes::StartupClock startup;
    auto step = [&] {
        startup.FrameBegins(engine.scenes());
        // A steady clock, so a change of the system time cannot distort a frame's duration.
        auto t0 = std::chrono::steady_clock::now();
        host.Step();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        stats.Record(seconds, renderer->stats().drawCalls);
        startup.FramePresented(seconds);
        // There is no window to close here, so the step never asks to stop; the end comes from the
        // limits in run.
        return true;
    };
    int rc = scenes::RunLoop(step, &host.input(), run);
    if (opt.stats) stats.Print(stdout);
    if (opt.startupTimes) startup.Print(stdout);
    return rc;
}

// Opens the window, runs the game in it and returns the exit code. The declaration order counts:
// engine comes first and so is destroyed last, after the host that refers to it.
int RunWindow(const Options& opt, int width, int height) {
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
    // The host is made before the GL backend, which needs its context. Either may throw, for
    // instance on a machine without a display, and that ends in a message and exit code 1.
    try {
        host = std::make_unique<platform::SdlHost>(engine, cfg);
        renderer = engine.AddSystem(std::make_unique<platform::Renderer>(std::make_unique<platform::GLRenderBackend>()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vorlix: cannot open the window: %s\n", e.what());
        return 1;
    }
    engine.AddSystem(platform::AudioSystem::CreateDefault(opt.mute));
    scenes::RegisterGameScenes(engine.scenes());
    engine.scenes().LoadSceneNow(FirstScene(opt));

    // Outcome of the capture: -1 while none has been tried, 0 when written, 1 when writing failed.
    // The callback below sets it and the end of the function turns it into the exit code.
    int result = -1;
    if (capturing) {
        host->SetBeforePresent([&] {
            // Earlier frames pass untouched. At the fixed step of 1/60 s, the default frame 30
            // falls about half a second into the game.
            if (platform::Time::frameCount < opt.screenshotFrame) return;
            // More frames may still be presented after the quit request, and they must not
            // overwrite the file.
            if (result >= 0) return;
            if (renderer->CaptureScreenshot(opt.screenshot)) {
                result = 0;
            } else {
                std::fprintf(stderr, "vorlix: could not write the screenshot to %s\n", opt.screenshot.c_str());
                result = 1;
            }
            // Requested after a failure too, or the window would stay open with nothing left to
            // do.
            host->RequestQuit();
        });
    }
    // The pilot's finger replaces the mouse.
    platform::ScriptedInput pilotInput;
    // The engine keeps a pointer to this local object, which is why it is detached again after the
    // loop.
    if (opt.autoplay) engine.SetInputSource(&pilotInput);
    scenes::RunLoopOptions run;
    run.autoplay = opt.autoplay;
    run.badPilot = opt.autoplayMode == "bad";
    run.runs = opt.runs;
    run.frames = opt.frames;
    run.seed = opt.seed;
    platform::FrameStats stats;
    scenes::StartupClock startup;
    // The exit code is built from result, so the loop's own return value is not used here.
    scenes::RunLoop(
        [&] {
            startup.FrameBegins(engine.scenes());
            // The answer is held back until the frame is recorded, so the last frame counts in the
            // figures as well.
            bool more = host->Step();
            if (opt.stats) stats.Record(host->lastFrameWorkSeconds(), renderer->stats().drawCalls);
            startup.FramePresented(host->lastFrameWorkSeconds());
            return more;
        },
        opt.autoplay ? &pilotInput : nullptr, run);
    if (opt.stats) stats.Print(stdout);
    if (opt.startupTimes) startup.Print(stdout);
    // pilotInput is destroyed before engine, which would otherwise be left with a dangling
    // pointer.
    if (opt.autoplay) engine.SetInputSource(nullptr);
    // Leaving this to the engine's destructor would be too late, because host is destroyed before
    // engine and takes the window with it.
    renderer->ShutdownBackend(); // while the GL context still exists
    // A capture run that ends without an attempt is a failure, so scripts can rely on exit code 0
    // meaning a written file.
    if (capturing && result < 0) {
        std::fprintf(stderr, "vorlix: the window closed before frame %ld\n", opt.screenshotFrame);
        return 1;
    }
    // Without a capture result is still -1, which becomes 0.
    return result < 0 ? 0 : result;
}
} // namespace

// Works in stages: parse and check the options, apply the process-wide settings, serve the tools
// that print and exit, and only then open a session. Settings have to come before the stages that
// read them. Exit code 2 marks a wrong command line.
int main(int argc, char** argv) {
    Options opt;
    CLI::App app{"Vorlix: steer the snake through the rings of the tube."};
    app.add_flag("--headless", opt.headless, "Run without a window, sound or real clock");
    IntOption(app, "--frames", opt.frames, 0, 1000000000, "Stop after N frames");
    app.add_option("--data-dir", opt.dataDir, "Folder for the save file and preferences");
    // The upper limit is the largest value of the 32-bit seed, so the cast in IntOption loses
    // nothing.
    IntOption(app, "--seed", opt.seed, 0, 4294967295LL, "Seed of the shared random source");
    app.add_flag("--log", opt.log, "Print the engine log to stderr");
    app.add_flag("--offline", opt.offline, "Act as if there were no internet connection");
    // The mode is optional: expected(0, 1) accepts the option alone, which is why its presence is
    // taken from the count after parsing and not from the text.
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
    app.add_flag("--stats", opt.stats, "At exit, print frame-time median, 95th and 99th percentile, draw calls and peak memory");
    app.add_flag("--direct", opt.direct, "Developer start: skip the logo and loading screens");
    app.add_flag("--startup-times", opt.startupTimes,
                 "At exit, print the milliseconds from process start to the first, loading and game frames");
    app.add_option("--window", opt.window, "Window size in pixels, WxH (default 540x960)");
    auto* shot = app.add_option("--screenshot", opt.screenshot, "Write frame --screenshot-frame as PNG, then exit");
    IntOption(app, "--screenshot-frame", opt.screenshotFrame, 1, 1000000, "Frame to capture (default 30)");
    // Makes --screenshot-frame without --screenshot a parse error instead of a setting with no
    // effect.
    app.get_option("--screenshot-frame")->needs(shot);
    app.add_option("--remote-config", opt.remoteConfig, "Address of the remote settings (http, https or file)");
    app.add_option("--ad-fill", opt.adFill, "Share of ad requests the house-ad network fills, 0 to 1 (default 1)")
        ->check(CLI::Range(0.0, 1.0));
    app.add_option("--ad-latency", opt.adLatencyMs, "Milliseconds the house-ad network takes to load an ad (default 300)")
        ->check(CLI::Range(0, 60000));
    app.add_flag("--promo", opt.promo, "Open the full-screen cross-promotion page over home once a video is ready");
    app.add_option("--promo-host", opt.promoHost, "Address of the file host with the cross-promotion list and videos");
    // CallForHelp derives from ParseError, so its handler must stand first; otherwise --help would
    // be reported as an error with code 2.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "vorlix: %s (see --help)\n", e.what());
        return 2;
    }
    // Only "bad" is compared for later, so a bare --autoplay plays the good pilot.
    opt.autoplay = app.count("--autoplay") > 0;
    int width = 0, height = 0;
    // Checked in headless runs too, although the size is used only for a window.
    if (!ParseWindowSize(opt.window, width, height))
        return Fail("--window wants WIDTHxHEIGHT in pixels, each 64..16384 (got '" + opt.window + "')");
    // The headless run never sets up a capture, so the request is refused here rather than
    // ignored.
    if (opt.headless && !opt.screenshot.empty()) return Fail("--screenshot needs the window; drop --headless");
    if (!opt.screenshot.empty() && opt.screenshot.back() == '/')
        return Fail("--screenshot wants a file name, not a folder");

    // The count tells an empty name from an absent option; without this check an empty name would
    // silently select the default folder.
    if (app.count("--data-dir") && opt.dataDir.empty()) return Fail("--data-dir wants a folder name");

    // The bootstrapper switches the log off for good; a developer's --log keeps it on.
    Zuv::ZuvGameLoader::keepLogOutput = opt.log;
    platform::Log::SetEnabled(opt.log);
    // Has to precede the first access to the save, which --print-save makes just below.
    if (!opt.dataDir.empty()) platform::Paths::SetPersistentDataPath(opt.dataDir);
    const bool tool = opt.printSave || opt.dumpLevel >= 0 || opt.dumpCatalogue;
    if (tool) platform::Log::SetEnabled(opt.log); // no bootstrapper runs on these paths
    if (opt.printSave) {
        // Only reads: a missing or unreadable save stays as it is.
        if (!Zuv::ZuvSaver::IsExists()) {
            std::puts("no save");
            return 1;
        }
        auto data = Zuv::ZuvSaver::Load<Zuv::SaveData>();
        // The temporary string behind c_str() lives until the end of this full expression, long
        // enough for puts. Both failures return 1; the printed text tells them apart.
        std::puts(data ? data->ToJson().c_str() : "unreadable save");
        return data ? 0 : 1;
    }
    // From here to the promo settings, the services are configured before an engine exists, so
    // they find their values in place when the first scene loads.
    if (opt.offline) platform::Device::Get().SetOffline(true);
    platform::RemoteConfigLocal::SetAddress(opt.remoteConfig);
    platform::HouseAdsSettings ads;
    ads.fillRate = opt.adFill;
    ads.latencyMs = opt.adLatencyMs;
    ads.autoCloseSeconds = opt.autoplay ? 1.f : 0.f; // the pilot does not tap adverts away
    platform::HouseAdsNetwork::Configure(ads);
    // Without the option the handler keeps the host it already has.
    if (!opt.promoHost.empty()) Zuv::ZuvCrossPromotionHandler::SetHost(opt.promoHost);
    Zuv::ZuvCrossPromotionHandler::s_openPageWhenAvailable = opt.promo;

    // Read-only tools: no lock, nothing written.
    if (!opt.checkLevel.empty()) return content::LevelCheck::CheckFile(opt.checkLevel, stdout);
    if (opt.dumpLevel >= 0 || opt.dumpCatalogue) {
        // With the same seed a freshly generated level can be printed again.
        if (opt.seed) platform::Random::InitState(opt.seed);
        platform::Engine engine; // templates are read from prototypes
        return opt.dumpLevel >= 0 ? content::LevelDump::DumpLevel(opt.dumpLevel, stdout)
                                  : content::LevelDump::DumpCatalogue(stdout);
    }
    // A session: the content it needs, then a data folder of its own, and only then the save.
    if (int rc = scenes::CheckEssentialContent()) return rc;
    if (!opt.playLevel.empty() && !scenes::PreparePlayLevel(opt.playLevel)) return 1;
    // --ephemeral counts only without --play-level; with both, false is passed.
    if (int rc = scenes::OpenDataFolder(opt.ephemeral && opt.playLevel.empty())) return rc;
    // Seeded last, so random numbers drawn by the steps above cannot shift the run's sequence.
    if (opt.seed) platform::Random::InitState(opt.seed);
    return opt.headless ? RunHeadless(opt) : RunWindow(opt, width, height);
}
