/*
 * Connects a session to an online service and offers its finished runs there. Connecting installs
 * the client and points the remote settings, promotion host and analytics at one base address. The
 * run callback then submits each result with a function that fetches the recording on demand, and
 * the closing step stores what is unsent before it spends a limited time on sending. Submitting
 * and closing both work on whichever game services are installed at that moment, so connecting
 * comes first.
 */
#include "app/OnlineSession.h"

#include <chrono>
#include <memory>
#include <thread>

#include "app/Replay.h"
#include "gameplay/SDLevelManager.h"
#include "platform/sdk/AnalyticsLog.h"
#include "platform/sdk/GameServicesOnline.h"
#include "platform/sdk/RemoteConfigLocal.h"
#include "platform/storage/Files.h"
#include "progress/ZuvGPGSHandler.h"
#include "services/ZuvCrossPromotionHandler.h"

namespace scenes {

void ConnectOnlineService(const std::string& url, bool remoteConfigGiven) {
    platform::OnlineServiceSettings settings;
    settings.url = url;
    while (!settings.url.empty() && settings.url.back() == '/') settings.url.pop_back();
    settings.scoreLeaderboardId = Zuv::GPGSIds::leaderboard_score_leaderboard;
    settings.sizeLeaderboardId = Zuv::GPGSIds::leaderboard_biggest_snake;
    auto client = std::make_unique<platform::GameServicesOnline>(settings);
    // Ownership moves to GameServices on the next line; this plain pointer is kept for the
    // analytics hook, which uses it only while the same client is still installed.
    platform::GameServicesOnline* online = client.get();
    platform::GameServices::Set(std::move(client));
    if (!remoteConfigGiven) platform::RemoteConfigLocal::SetAddress(settings.url + "/v1/config");
    // The service serves the promotion files at the paths the game asks its file host for.
    Zuv::ZuvCrossPromotionHandler::SetHost(settings.url);
    platform::AnalyticsLog::Forward() = [online](const std::string& line) {
        if (&platform::GameServices::Get() == online) online->QueueEvent(line);
    };
}

std::function<void(const Snake::RunReport&, long run)> OfferRunsToService(std::string recordingPath) {
    return [path = std::move(recordingPath)](const Snake::RunReport& r, long run) {
        platform::RunProof proof;
        proof.score = r.score;
        proof.size = r.size;
        proof.level = r.level;
        // A replay is parsed only by the version that recorded it, so the proof names that
        // version.
        proof.gameVersion = GameVersion();
        // The recording is rewritten by a writer thread at each run's end: it is ready once it holds
        // this run with this result (later runs may follow it).
        proof.readReplay = [path, r, run]() -> std::optional<std::vector<uint8_t>> {
            auto bytes = platform::Files::ReadAllBytes(path);
            if (!bytes) return std::nullopt;
            std::string error;
            const auto replay = Replay::Parse(bytes->data(), bytes->size(), error);
            // Runs count from 1: run 3 needs at least three recorded runs and is found at index 2.
            // Nothing is returned while the file is still short.
            if (!replay || run < 1 || long(replay->runs.size()) < run) return std::nullopt;
            const ReplayResult& got = replay->runs[size_t(run - 1)].result;
            if (got.score != r.score || got.size != r.size) return std::nullopt;
            return bytes;
        };
        platform::GameServices::Get().SubmitRun(std::move(proof));
    };
}

void FinishOnlineSession(const std::function<void()>& step, int budgetMs) {
    auto* online = dynamic_cast<platform::GameServicesOnline*>(&platform::GameServices::Get());
    if (!online) return;
    // Done before any waiting, so running out of time below does not cost the unsent runs.
    online->KeepForLater();
    if (!step) return;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(budgetMs);
    // The time is checked between steps, so one slow step can overrun the budget; a budget of 0
    // runs no step.
    while (!online->Idle() && std::chrono::steady_clock::now() < end) {
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace scenes
