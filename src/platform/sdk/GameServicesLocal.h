// Desktop stand-in for the game-services client: one local player, scores and achievement steps kept in
// the preferences database, results delivered by the frame loop on a later frame.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdk/GameServices.h"
#include "platform/sdk/ResultQueue.h"

namespace platform {

class GameServicesLocal : public GameServices {
public:
    // The desktop has no service screens of its own: the game lends a page of its menus, opened when the
    // client is asked for the leaderboard screen (the caller has signed in by then). One per engine.
    static std::function<void()>& LeaderboardScreen();

    // Preference keys; the prefixes keep them apart from the game's own keys.
    static constexpr const char* KNOWN_ACCOUNT_KEY = "GPGS_LOCAL_SIGNED_IN";
    static constexpr const char* SCORE_KEY_PREFIX = "GPGS_LOCAL_SCORE_";
    static constexpr const char* ACHIEVEMENT_KEY_PREFIX = "GPGS_LOCAL_ACHIEVEMENT_";

    GameServicesLocal();
    ~GameServicesLocal() override;

    void Initialize(bool debugLog) override;
    const GameServicesPlayer& localUser() const override { return m_user; }
    void Authenticate(bool silent, Done done) override;
    void SignOut() override;
    void ReportScore(const std::string& leaderboardId, int64_t score, Done done) override;
    void IncrementAchievement(const std::string& achievementId, int32_t steps, Done done) override;
    void SetDefaultLeaderboardForUI(const std::string& leaderboardId) override;
    void ShowLeaderboardUI() override;
    void ShowAchievementsUI() override;
    void LoadLeaderboard(const std::string& leaderboardId, LeaderboardPeriod period,
                         std::function<void(const LeaderboardPage&)> done) override;

    // Runs the callbacks queued before the current frame. The frame loop calls it; hosts without an
    // engine may call it themselves.
    void DeliverDue() { m_results.DeliverDue(); }

    // What the service holds and was asked for, for tests and the later leaderboard screen.
    int64_t bestScore(const std::string& leaderboardId) const;
    int32_t achievementSteps(const std::string& achievementId) const;
    struct ScoreReport {
        std::string leaderboardId;
        int64_t score;
    };
    const std::vector<ScoreReport>& scoreReports() const { return m_scoreReports; }
    int signInRequests() const { return m_signInRequests; } // interactive
    int silentSignInRequests() const { return m_silentSignInRequests; }
    int leaderboardUIRequests() const { return m_leaderboardUIRequests; }
    int achievementsUIRequests() const { return m_achievementsUIRequests; }
    const std::string& defaultLeaderboardForUI() const { return m_defaultLeaderboard; }
    bool debugLog() const { return m_debugLog; }
    size_t pendingResults() const { return m_results.pending(); }

private:
    void Post(std::function<void()> result) { m_results.Post(std::move(result)); }

    ResultQueue m_results;
    GameServicesPlayer m_user;
    std::vector<ScoreReport> m_scoreReports;
    std::string m_defaultLeaderboard;
    int m_signInRequests = 0;
    int m_silentSignInRequests = 0;
    int m_leaderboardUIRequests = 0;
    int m_achievementsUIRequests = 0;
    bool m_debugLog = true;
};

} // namespace platform
