#include "platform/sdk/GameServicesLocal.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/storage/Prefs.h"

namespace platform {

struct GameServicesLocal::Queue {
    struct Result {
        int frame; // frame on which the request was made
        std::function<void()> deliver;
    };
    std::vector<Result> waiting;
    std::vector<Result> due; // reused, so an idle frame allocates nothing
};

namespace {

// Hands the stand-in's results to the game from the frame loop, before Update.
class GameServicesPump : public EngineSystem {
public:
    void Attach(GameServicesLocal* services, std::weak_ptr<void> alive) {
        m_services = services;
        m_alive = std::move(alive);
    }
    void PreUpdate() override {
        if (m_services && !m_alive.expired()) m_services->DeliverDue();
    }

private:
    GameServicesLocal* m_services = nullptr;
    std::weak_ptr<void> m_alive; // expires with the stand-in's queue
};

std::string LocalUserName() {
    const char* user = std::getenv("USER");
    return user && *user ? user : "Player";
}

int64_t ReadScore(const std::string& key) {
    const std::string text = Prefs::GetString(key, "");
    if (text.empty()) return 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    return end && *end == 0 ? v : 0;
}

} // namespace

GameServicesLocal::GameServicesLocal() : m_queue(std::make_shared<Queue>()) {
    m_user.id = "local-player";
    m_user.userName = LocalUserName();
}

GameServicesLocal::~GameServicesLocal() = default;

void GameServicesLocal::Initialize(bool debugLog) {
    m_debugLog = debugLog;
}

void GameServicesLocal::Post(std::function<void()> result) {
    m_queue->waiting.push_back({Time::frameCount, std::move(result)});
    // The current engine needs a pump pointing at this stand-in (tests make one engine per case).
    if (Engine* engine = Engine::CurrentOrNull()) {
        auto* pump = engine->GetSystem<GameServicesPump>();
        if (!pump) pump = engine->AddSystem(std::make_unique<GameServicesPump>());
        pump->Attach(this, m_queue);
    }
}

void GameServicesLocal::DeliverDue() {
    Queue& q = *m_queue;
    if (q.waiting.empty()) return;
    const int frame = Time::frameCount;
    q.due.clear();
    size_t keep = 0;
    for (auto& r : q.waiting) {
        if (r.frame < frame)
            q.due.push_back(std::move(r));
        else
            q.waiting[keep++] = std::move(r);
    }
    q.waiting.resize(keep);
    // Callbacks may post new requests; those wait in `waiting` for a later frame.
    for (size_t i = 0; i < q.due.size(); ++i) {
        auto deliver = std::move(q.due[i].deliver);
        deliver();
    }
    q.due.clear();
}

size_t GameServicesLocal::pendingResults() const {
    return m_queue->waiting.size();
}

void GameServicesLocal::Authenticate(bool silent, Done done) {
    ++(silent ? m_silentSignInRequests : m_signInRequests);
    Post([this, silent, done = std::move(done)] {
        // Silent sign-in needs an account that signed in on this data folder before; interactive
        // sign-in needs the network.
        const bool ok = silent ? Prefs::GetInt(KNOWN_ACCOUNT_KEY, 0) == 1 : !Device::Get().offline();
        if (ok) {
            m_user.authenticated = true;
            Prefs::SetInt(KNOWN_ACCOUNT_KEY, 1);
        }
        if (m_debugLog)
            Log::Info(Str("GameServices: ", silent ? "silent" : "interactive", " sign-in ",
                          ok ? "succeeded" : "failed"));
        if (done) done(ok);
    });
}

void GameServicesLocal::SignOut() {
    m_user.authenticated = false;
    // A signed-out account must choose to sign in again before silent sign-in works.
    Prefs::DeleteKey(KNOWN_ACCOUNT_KEY);
}

void GameServicesLocal::ReportScore(const std::string& leaderboardId, int64_t score, Done done) {
    const bool ok = m_user.authenticated && !leaderboardId.empty();
    if (ok) {
        m_scoreReports.push_back({leaderboardId, score});
        const std::string key = SCORE_KEY_PREFIX + leaderboardId;
        if (!Prefs::HasKey(key) || ReadScore(key) < score) Prefs::SetString(key, std::to_string(score));
    }
    Post([ok, done = std::move(done)] {
        if (done) done(ok);
    });
}

void GameServicesLocal::IncrementAchievement(const std::string& achievementId, int32_t steps, Done done) {
    const bool ok = m_user.authenticated && !achievementId.empty();
    if (ok) {
        const std::string key = ACHIEVEMENT_KEY_PREFIX + achievementId;
        const int64_t total = static_cast<int64_t>(Prefs::GetInt(key, 0)) + steps;
        Prefs::SetInt(key, static_cast<int32_t>(std::max<int64_t>(0, std::min<int64_t>(total, INT32_MAX))));
    }
    Post([ok, done = std::move(done)] {
        if (done) done(ok);
    });
}

void GameServicesLocal::SetDefaultLeaderboardForUI(const std::string& leaderboardId) {
    m_defaultLeaderboard = leaderboardId;
}

void GameServicesLocal::ShowLeaderboardUI() {
    // The leaderboard screen comes with the menus; until then the request is recorded.
    ++m_leaderboardUIRequests;
    if (m_debugLog) Log::Info("GameServices: leaderboard screen requested");
}

void GameServicesLocal::ShowAchievementsUI() {
    ++m_achievementsUIRequests;
    if (m_debugLog) Log::Info("GameServices: achievements screen requested");
}

int64_t GameServicesLocal::bestScore(const std::string& leaderboardId) const {
    return ReadScore(SCORE_KEY_PREFIX + leaderboardId);
}

int32_t GameServicesLocal::achievementSteps(const std::string& achievementId) const {
    return Prefs::GetInt(ACHIEVEMENT_KEY_PREFIX + achievementId, 0);
}

} // namespace platform
