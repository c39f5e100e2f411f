// Plays what the replay reader accepts through the whole game, headless, as `vorlix --replay` does, but
// on past a frame whose state hash differs: a forger can compute the hashes, so every frame's input and
// every run's starting fields reach the game. Each input is read sealed under this build's head (see
// ReplaySeal.h). Only the sanitizers judge: the game must neither crash nor misbehave, whatever it plays.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ReplaySeal.h"
#include "app/Replay.h"
#include "app/ReplaySession.h"
#include "app/StartupChecks.h"
#include "gameplay/SDLevelManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/math/Random.h"
#include "platform/render/Renderer.h"
#include "platform/render/null/NullRenderBackend.h"
#include "platform/sdk/HouseAdsNetwork.h"
#include "platform/sdk/RemoteConfigLocal.h"
#include "platform/storage/Paths.h"
#include "scenes/GameScenes.h"

namespace {
// A long replay plays this many frames at most (about three minutes of play at 60 per second).
constexpr uint32_t MAX_FRAMES = 12000;
long g_played = 0, g_frames = 0; // said at exit, so a run shows that it played

void Play(const scenes::Replay& replay) {
    using Snake::SDLevelManager;
    scenes::SeedSession(replay.seed);
    platform::Engine engine;
    engine.AddSystem(std::make_unique<platform::Renderer>(std::make_unique<platform::NullRenderBackend>()));
    engine.AddSystem(platform::AudioSystem::CreateDefault(true));
    scenes::RegisterGameScenes(engine.scenes());
    scenes::ReplayInput input;
    engine.SetInputSource(&input);
    platform::Random::InitState(replay.seed);
    engine.scenes().LoadSceneNow(replay.firstScene == scenes::DIRECT_FIRST_SCENE ? scenes::DIRECT_FIRST_SCENE
                                                                                 : scenes::FIRST_SCENE);
    ++g_played;
    size_t next = 0;
    const SDLevelManager* runOf = nullptr;
    const uint32_t last = replay.runs.empty() ? 0 : replay.runs.back().finishFrame;
    for (uint32_t k = 0; k <= last && k < MAX_FRAMES && k < replay.frames.size(); ++k) {
        if (next < replay.runs.size() && k == replay.runs[next].startFrame) {
            // The player stops here too: a run can only begin in a freshly loaded game scene.
            if (!SDLevelManager::I || SDLevelManager::I == runOf) break;
            runOf = SDLevelManager::I;
            scenes::PrepareReplayRun(replay.runs[next]);
            ++next;
        }
        ++g_frames;
        input.next = &replay.frames[k];
        engine.Tick(replay.frames[k].delta);
        input.next = nullptr;
        (void)scenes::RunStateHash();
    }
    engine.SetInputSource(nullptr);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // As a playback runs: a scratch data folder, no network, no adverts.
    static std::string folder = [] {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vorlix-replay-fuzz-XXXXXX").string();
        return ::mkdtemp(tmpl.data()) ? tmpl : std::string();
    }();
    if (folder.empty()) std::abort();
    platform::Log::SetEnabled(false);
    std::atexit([] {
        std::printf("played %ld replays, %ld frames\n", g_played, g_frames);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    });
    platform::Paths::SetPersistentDataPath(folder);
    platform::Device::Get().SetOffline(true);
    platform::RemoteConfigLocal::SetAddress("");
    platform::HouseAdsSettings ads;
    ads.fillRate = 0;
    platform::HouseAdsNetwork::Configure(ads);
    if (scenes::CheckEssentialContent() != 0 || scenes::OpenDataFolder(false) != 0) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> sealed = fuzzing::SealedReplay(fuzzing::ReplayBody(data, size));
    std::string error;
    if (auto replay = scenes::Replay::Parse(sealed.data(), sealed.size(), error)) Play(*replay);
    return 0;
}
