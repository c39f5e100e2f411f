// The browser's entry point. The page's address says what the desktop's command line would
// (index.html?autoplay=good&runs=3&seed=N&remote-config=URL&promo-host=URL&promo=1&log=1&mute=1&offline=1); the
// page hands its query to main as key=value arguments. The game then runs on the browser's animation frames.
#include <emscripten/emscripten.h>

#include <charconv>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "app/ReplaySession.h"
#include "app/RunLoop.h"
#include "app/StartupChecks.h"
#include "app/StartupClock.h"
#include "content/AssetFolder.h"
#include "gameplay/AutoPilot.h"
#include "gameplay/SDLevelManager.h"
#include "gameplay/SDPlayer.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Notice.h"
#include "platform/device/Device.h"
#include "platform/host/WebHost.h"
#include "platform/math/Random.h"
#include "platform/render/Renderer.h"
#include "platform/render/gl/GLRenderBackend.h"
#include "platform/sdk/HouseAdsNetwork.h"
#include "platform/sdk/RemoteConfigLocal.h"
#include "platform/storage/Files.h"
#include "platform/storage/Paths.h"
#include "platform/storage/Prefs.h"
#include "progress/ZuvSaver.h"
#include "scenes/GameScenes.h"
#include "services/ZuvCrossPromotionHandler.h"
#include "services/ZuvGameLoader.h"
#include "ui/theLocalizer.h"

namespace {

struct PageOptions {
    bool autoplay = false;
    std::string pilot; // the pilot's style, as the desktop's --autoplay names it
    long runs = -1;
    uint32_t seed = 0;
    bool log = false, mute = false, offline = false;
    bool promo = false; // the cross-promotion page opens over home once its list and a video are in
    std::string remoteConfig;
    std::string promoHost;
};

bool Number(std::string_view text, long long lo, long long hi, long long& out) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size() && out >= lo && out <= hi;
}

// Unknown keys and bad values are named on the console and otherwise ignored: a page still plays.
PageOptions ParseQuery(int argc, char** argv) {
    PageOptions o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const size_t eq = arg.find('=');
        const std::string_view key = arg.substr(0, eq);
        const std::string_view value = eq == std::string_view::npos ? std::string_view() : arg.substr(eq + 1);
        const bool on = value.empty() || value == "1" || value == "true";
        long long n = 0;
        if (key == "autoplay" && (value.empty() || Snake::AutoPilot::Style::Parse(std::string(value)))) {
            o.autoplay = true;
            o.pilot = std::string(value);
        } else if (key == "runs" && Number(value, 1, 1000000, n)) {
            o.runs = long(n);
        } else if (key == "seed" && Number(value, 0, 4294967295LL, n)) {
            o.seed = uint32_t(n);
        } else if (key == "remote-config") {
            o.remoteConfig = std::string(value);
        } else if (key == "promo-host") {
            o.promoHost = std::string(value);
        } else if (key == "promo") {
            o.promo = on;
        } else if (key == "log") {
            o.log = on;
        } else if (key == "mute") {
            o.mute = on;
        } else if (key == "offline") {
            o.offline = on;
        } else {
            std::fprintf(stderr, "vorlix: ignoring the page option '%.*s'\n", int(arg.size()), arg.data());
        }
    }
    return o;
}

// What lives as long as the page: main returns while the browser keeps calling the frames.
struct PageSession {
    platform::Engine engine;
    std::unique_ptr<platform::WebHost> host;
    platform::Renderer* renderer = nullptr;
    platform::ScriptedInput pilotInput;
    std::unique_ptr<scenes::RunSession> runs;
    scenes::StartupClock startup;
    bool gameFrameSeen = false;
    uint64_t frames = 0;
};

PageSession* g_page = nullptr;

} // namespace

// Hooks for the page's tests: a preference as the game stored it, where the save file is, the table the
// texts come from ("Deu"), the snake's spin around the tube (radians a second), and how far the page is (frames drawn; the run: 0 none, 1 ready for the first
// touch, 2 playing, 3 finished), so a test waits on the game rather than on the clock.
extern "C" {
EMSCRIPTEN_KEEPALIVE double vorlix_frames() {
    return g_page ? double(g_page->frames) : 0.0;
}
EMSCRIPTEN_KEEPALIVE const char* vorlix_language() {
    const Zuv::theLocalizer* words = Zuv::theLocalizer::I;
    return words ? words->language().c_str() : "";
}
EMSCRIPTEN_KEEPALIVE double vorlix_snake_spin() {
    const Snake::SDLevelManager* run = Snake::SDLevelManager::I;
    const Snake::SDPlayer* player = run ? run->m_player.get() : nullptr;
    return player && player->m_bodyTest ? double(player->m_bodyTest->angularVelocity().z) : 0.0;
}
EMSCRIPTEN_KEEPALIVE int vorlix_run_state() {
    const Snake::SDLevelManager* run = Snake::SDLevelManager::I;
    if (!run) return 0;
    if (run->IsFinished()) return 3;
    if (run->IsGameStarted()) return 2;
    return run->IsGameReady() ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE int vorlix_pref_int(const char* key, int fallback) {
    return platform::Prefs::GetInt(key, fallback);
}
EMSCRIPTEN_KEEPALIVE const char* vorlix_save_path() {
    static std::string path;
    path = platform::Files::Join(platform::Paths::PersistentDataPath(), Zuv::ZuvSaver::SAVE_FILE_NAME);
    return path.c_str();
}
}

int main(int argc, char** argv) {
    const PageOptions opt = ParseQuery(argc, argv);
    platform::Notice::SetThroughLog(opt.log);
    Zuv::ZuvGameLoader::keepLogOutput = opt.log;
    platform::Log::SetEnabled(opt.log);
    // The page packs the assets at /assets and has loaded IndexedDB into the persistent folder.
    platform::Paths::SetAssetsPath("/assets");
    platform::Paths::SetPersistentDataPath(platform::WebHost::PERSISTENT_DIR);
    if (auto problem = content::AssetFolder::Problem(platform::Paths::AssetsPath())) {
        std::fprintf(stderr, "vorlix: %s\n", problem->c_str());
        return 1;
    }
    if (opt.offline) platform::Device::Get().SetOffline(true);
    platform::RemoteConfigLocal::SetAddress(opt.remoteConfig);
    platform::HouseAdsSettings ads;
    ads.autoCloseSeconds = opt.autoplay ? 1.f : 0.f; // the pilot does not tap adverts away
    platform::HouseAdsNetwork::Configure(ads);
    if (!opt.promoHost.empty()) Zuv::ZuvCrossPromotionHandler::SetHost(opt.promoHost);
    Zuv::ZuvCrossPromotionHandler::OpenPageWhenAvailable() = opt.promo;
    if (opt.seed) scenes::SeedSession(opt.seed);
    if (int rc = scenes::CheckEssentialContent()) return rc;
    if (int rc = scenes::OpenDataFolder(false)) return rc;
    if (opt.seed) platform::Random::InitState(opt.seed);

    auto* page = g_page = new PageSession();
    platform::SdlHostConfig cfg;
    try {
        page->host = std::make_unique<platform::WebHost>(page->engine, cfg);
        page->renderer = page->engine.AddSystem(
            std::make_unique<platform::Renderer>(std::make_unique<platform::GLRenderBackend>()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vorlix: cannot draw on the page: %s\n", e.what());
        return 1;
    }
    page->engine.AddSystem(platform::AudioSystem::CreateDefault(opt.mute));
    scenes::RegisterGameScenes(page->engine.scenes());
    page->engine.scenes().LoadSceneNow(scenes::FIRST_SCENE);

    platform::SdlHost* window = &page->host->window();
    if (opt.autoplay) window->steering().SetInner(page->pilotInput);
    scenes::RunLoopOptions run;
    run.autoplay = opt.autoplay;
    run.pilot = opt.pilot;
    run.runs = opt.runs;
    run.seed = opt.seed;
    page->runs = std::make_unique<scenes::RunSession>(opt.autoplay ? &page->pilotInput : nullptr, run);
    window->SetAfterPresent([page] { page->startup.FramePresented(); });
    page->host->Run(
        [page, window] {
            page->startup.FrameBegins(page->engine.scenes());
            const bool more = page->runs->Frame([window] { return window->Step(); });
            page->startup.FrameDrawn(window->lastFrameWorkSeconds());
            ++page->frames;
            if (!page->gameFrameSeen && page->startup.gameSceneSeen()) {
                page->gameFrameSeen = true;
                // Milliseconds since the navigation began, for the page's budget figures.
                EM_ASM({ Module.vorlixGameFrameMs = performance.now(); });
            }
            return more;
        },
        [page] {
            page->runs->Finish();
            std::puts("vorlix: session over");
            std::fflush(stdout);
        });
    return 0;
}
