// Signs the player in to the game service (silently when possible), posts scores and achievement steps,
// and holds what could not be posted yet until a sign-in succeeds.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/sdk/GameServices.h"

#ifndef VORLIX_LEADERBOARD_SCORE_ID
#define VORLIX_LEADERBOARD_SCORE_ID "CgkI8Zu4vLIXEAIQAQ"
#endif
#ifndef VORLIX_LEADERBOARD_SIZE_ID
#define VORLIX_LEADERBOARD_SIZE_ID "CgkI8Zu4vLIXEAIQAg"
#endif

namespace Zuv {

// Identifiers of the game service's leaderboards (build settings).
struct GPGSIds {
    static constexpr const char* leaderboard_score_leaderboard = VORLIX_LEADERBOARD_SCORE_ID;
    static constexpr const char* leaderboard_biggest_snake = VORLIX_LEADERBOARD_SIZE_ID;
};

class ZuvGPGSHandler {
public:
    static ZuvGPGSHandler* Instance();

    const std::string& DefaultLeaderboardForUI() const { return m_sDefaultLeaderboardForUI; }
    // Stored only; the client learns a default through SetDefaultLeaderboardForUI.
    void DefaultLeaderboardForUI(std::string sLeaderboardID) {
        m_sDefaultLeaderboardForUI = std::move(sLeaderboardID);
    }
    void SetDefaultLeaderboardForUI(const std::string& sLeaderboardID);

    bool Authenticating() const { return m_bAuthenticating; }
    bool Authenticated() const;
    void Authenticate(bool bAuto);
    void TrySilentSignIn();
    void OnSignInResult(bool bSuccess);
    void SignOut();

    void ShowLeaderboardUI();
    void ShowAchievementsUI();

    void SubmitLeaderboard(const std::string& sLeaderID, int32_t score);
    void SubmitAchievement(const std::string& szAchievementID, int32_t nPercent);
    void AddPendingLeaderboard(const std::string& sLeaderID, int32_t score);
    void AddPendingAchievement(const std::string& szAchievementID, int32_t nPercent);
    void SubmitPendingLeaderboards();
    void SubmitPendingAchievements();
    void LazyInit();

    const std::optional<std::map<std::string, int32_t>>& leaderboardsPending() const {
        return m_leaderboardsPending;
    }
    const std::optional<std::map<std::string, int32_t>>& achievementsPending() const {
        return m_achievementsPending;
    }
    bool showLeaderboardUIRequested() const { return m_bShowLeaderboardUI; }
    bool showAchievementsUIRequested() const { return m_bShowAchieUI; }

    ZuvGPGSHandler();

private:
    static platform::GameServices& Client();
    static platform::GameServices::Done SignInDone();
    // Ends the handler with its engine (tests run one engine per case); pending sign-ins are dropped.
    static void ResetForNextEngine();

    static inline std::unique_ptr<ZuvGPGSHandler> _instance;
    static inline uint64_t s_generation = 0; // bumps on reset, so late results of an old handler are ignored

    bool m_bAuthenticating = false;
    bool m_bSingedIn = false; // an interactive sign-in was attempted in this run
    std::string m_sDefaultLeaderboardForUI;
    std::optional<std::map<std::string, int32_t>> m_leaderboardsPending; // id -> best score waiting
    std::optional<std::map<std::string, int32_t>> m_achievementsPending; // id -> steps waiting
    bool m_bShowLeaderboardUI = false;
    bool m_bShowAchieUI = false;
};

} // namespace Zuv
