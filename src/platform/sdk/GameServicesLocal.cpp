/*
 * Plays the part of a sign-in, score and achievement service on one machine. Requests change the
 * preferences or the counters, then Post a closure to m_results, which runs the caller's callback
 * when DeliverDue reaches it. Scores and steps are accepted only while m_user is authenticated, so
 * a sign-in has to be delivered, not just requested, before they count.
 */
#include "platform/sdk/GameServicesLocal.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/sdk/LocalAccount.h"
#include "platform/storage/Prefs.h"

namespace platform {

namespace {

int64_t ReadScore(const std::string& key) {
    const std::string text = Prefs::GetString(key, "");
    if (text.empty()) return 0;
    char* end = nullptr;
    // The whole text must be a number: "120" gives 120 and "12x" gives 0. A value too large for
    // the type comes back as the largest one, which is how strtoll reports overflow.
    long long v = std::strtoll(text.c_str(), &end, 10);
    return end && *end == 0 ? v : 0;
}

} // namespace

GameServicesLocal::GameServicesLocal() {
    m_user.id = "local-player";
    m_user.userName = LocalUserName();
}

GameServicesLocal::~GameServicesLocal() = default;

void GameServicesLocal::Initialize(bool debugLog) {
    m_debugLog = debugLog;
}

void GameServicesLocal::Authenticate(bool silent, Done done) {
    ++(silent ? m_silentSignInRequests : m_signInRequests);
    // The outcome is decided at delivery, not at the call: a SignOut in between removes the
    // known-account key, so a silent request already waiting fails. ReportScore and
    // IncrementAchievement decide at the call instead.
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

void GameServicesLocal::LoadLeaderboard(const std::string&, LeaderboardPeriod,
                                        std::function<void(const LeaderboardPage&)> done) {
    Post([done = std::move(done)] {
        LeaderboardPage page; // this stand-in knows no other players
        page.message = "no world leaderboard without the online service";
        if (done) done(page);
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
        // HasKey lets a first score in whatever its value: with nothing stored ReadScore gives 0,
        // so a first score of 0 or -5 would otherwise be ignored. Later reports must beat the
        // stored best.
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
        // Summed in 64 bits so the addition cannot overflow, then clamped: 2147483647 + 1 stays at
        // 2147483647, and 3 steps with -5 added end at 0.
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
    ++m_leaderboardUIRequests;
    if (m_debugLog) Log::Info("GameServices: leaderboard screen requested");
    if (auto& screen = LeaderboardScreen()) screen();
}

std::function<void()>& GameServicesLocal::LeaderboardScreen() {
    // A type local to this function keeps the engine's state slot out of reach of other code,
    // which has to go through the returned reference.
    struct Lent {
        std::function<void()> screen;
    };
    return Engine::Current().State<Lent>().screen;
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
