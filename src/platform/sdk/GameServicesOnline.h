// The game-services client for the game's own online service (vorlix-server): a device account made
// on first use and kept in the data folder, runs submitted with their replay through a queue in the
// data folder that survives restarts and is retried with back-off, the world leaderboards, and the
// analytics lines sent in batches. It talks HTTP only through WebRequest, so nothing it waits for
// holds a frame; the bests and achievements on this device stay with the local stand-in.
#pragma once
#include <chrono>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/WebRequest.h"
#include "platform/sdk/GameServicesLocal.h"

namespace platform {

struct OnlineServiceSettings {
    std::string url; // "http://host:port", without a trailing slash
    std::string scoreLeaderboardId, sizeLeaderboardId;
};

class GameServicesOnline final : public GameServices {
public:
    static constexpr const char* ACCOUNT_FILE = "service-account.json";
    static constexpr const char* QUEUE_FOLDER = "service-queue";
    static constexpr size_t MAX_QUEUED_RUNS = 20;      // oldest dropped beyond this
    static constexpr size_t MAX_PENDING_EVENTS = 1000; // in memory; the analytics log keeps them all
    static constexpr size_t EVENTS_PER_BATCH = 50;
    static constexpr int MAX_BACKOFF_SECONDS = 300;

    explicit GameServicesOnline(OnlineServiceSettings settings);
    ~GameServicesOnline() override;

    void Initialize(bool debugLog) override { m_local.Initialize(debugLog); }
    const GameServicesPlayer& localUser() const override { return m_user; }
    void Authenticate(bool silent, Done done) override;
    void SignOut() override;
    void ReportScore(const std::string& leaderboardId, int64_t score, Done done) override;
    void IncrementAchievement(const std::string& achievementId, int32_t steps, Done done) override;
    void SetDefaultLeaderboardForUI(const std::string& leaderboardId) override;
    // The desktop's screen is the game's own page, as with the local stand-in.
    void ShowLeaderboardUI() override {
        if (auto& screen = GameServicesLocal::LeaderboardScreen()) screen();
    }
    void ShowAchievementsUI() override {}
    void SubmitRun(RunProof proof) override;
    void LoadLeaderboard(const std::string& leaderboardId, LeaderboardPeriod period,
                         std::function<void(const LeaderboardPage&)> done) override;

    // One analytics line (the JSON object the analytics log writes).
    void QueueEvent(const std::string& line);
    // Called by the frame loop: starts whatever is due. Costs a clock read when nothing is.
    void Pump();

    // At exit: runs whose recording is ready go to the queue on disk (the next session sends them), and
    // the events waiting are sent without waiting for a fuller batch.
    void KeepForLater();
    // Nothing left to send, or the service failed the last try (then it waits for a later session).
    bool Idle() const;

    size_t queuedRuns() const { return m_queue.size(); }
    size_t pendingEvents() const { return m_events.size(); }
    const std::string& accountId() const { return m_accountId; }
    const GameServicesLocal& local() const { return m_local; }

private:
    using Clock = std::chrono::steady_clock;
    struct PendingProof {
        RunProof proof;
        int tries = 0;
    };
    struct Event {
        std::string id, line;
    };

    bool TryQueue(PendingProof& p);
    void LoadAccount();
    void StartSignIn();
    void SendNextRun();
    void SendEvents();
    void Backoff(int& failures, Clock::time_point& next);
    std::string QueuePath() const;

    OnlineServiceSettings m_settings;
    GameServicesLocal m_local;
    GameServicesPlayer m_user;
    std::string m_accountId, m_token;
    int64_t m_bestScore = -1, m_bestSize = -1; // the best submitted run's values (all time)
    bool m_signingIn = false;
    bool m_closing = false; // KeepForLater was called: send events at once
    WebRequest m_signIn, m_runSend, m_eventSend;
    std::list<WebRequest> m_reads;
    std::vector<std::string> m_queue; // queued run files, oldest first
    std::vector<PendingProof> m_proofs;
    std::vector<Event> m_events;
    int m_runFailures = 0, m_eventFailures = 0, m_signInFailures = 0;
    Clock::time_point m_nextRun{}, m_nextEvents{}, m_nextSignIn{}, m_nextProofTry{}, m_firstEvent{};
    uint64_t m_eventCounter = 0;
    std::string m_eventPrefix; // unique to this process: ids never repeat across runs of the game
};

} // namespace platform
