// The vorlix executable: parses the command line, sets up the engine and runs the game.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/host/HeadlessHost.h"
#include "platform/math/Random.h"
#include "platform/storage/Paths.h"
#include "progress/SaveData.h"
#include "progress/ZuvSaver.h"
#include "scenes/GameScenes.h"
#include "scenes/RunLoop.h"

namespace {
struct Options {
    bool headless = false;
    long frames = -1;
    std::string dataDir;
    uint32_t seed = 0;
    bool log = false;
    bool offline = false;
    std::string autoplay; // "good" or "bad" when the built-in pilot plays
    long runs = -1;
    bool printSave = false;
};
} // namespace

int main(int argc, char** argv) {
    Options opt;
    CLI::App app{"Vorlix: steer the snake through the rings of the tube."};
    app.add_flag("--headless", opt.headless, "Run without a window, sound or real clock");
    app.add_option("--frames", opt.frames, "Stop after N frames")->check(CLI::NonNegativeNumber);
    app.add_option("--data-dir", opt.dataDir, "Folder for the save file and preferences");
    app.add_option("--seed", opt.seed, "Seed of the shared random source");
    app.add_flag("--log", opt.log, "Print the engine log to stderr");
    app.add_flag("--offline", opt.offline, "Act as if there were no internet connection");
    app.add_option("--autoplay", opt.autoplay, "Let the built-in pilot play: good (default) or bad")
        ->expected(0, 1)
        ->check(CLI::IsMember({"", "good", "bad"}));
    app.add_option("--runs", opt.runs, "Stop after N finished runs")->check(CLI::PositiveNumber);
    app.add_flag("--print-save", opt.printSave, "Print the saved player record as one JSON line and exit");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "vorlix: %s (see --help)\n", e.what());
        return 2;
    }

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
    if (opt.offline) platform::Device::Get().SetOffline(true);
    if (opt.seed) platform::Random::InitState(opt.seed);

    platform::Engine engine;
    scenes::RegisterGameScenes(engine.scenes());
    platform::HeadlessHost host(engine);
    engine.scenes().LoadSceneNow(scenes::FIRST_SCENE);

    scenes::RunLoopOptions run;
    run.autoplay = app.count("--autoplay") > 0;
    run.badPilot = opt.autoplay == "bad";
    run.runs = opt.runs;
    // Without a stop condition a plain start shows 600 frames; the pilot plays on.
    run.frames = opt.frames >= 0 ? opt.frames : (run.autoplay || opt.runs > 0 ? -1 : 600);
    run.seed = opt.seed;
    return scenes::RunLoop(host, run);
}
