// The game-services client (sign-in, leaderboards, achievements) as the game sees it. Results arrive
// through callbacks on a later frame, never inside the call that asked for them.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

struct GameServicesPlayer {
    std::string id;
    std::string userName;
    bool authenticated = false;
};

class GameServices {
public:
    using Done = std::function<void(bool success)>;

    virtual ~GameServices() = default;

    virtual void Initialize(bool debugLog) = 0;
    virtual const GameServicesPlayer& localUser() const = 0;
    bool IsAuthenticated() const { return localUser().authenticated; }
    // Interactive sign-in (may show the account chooser) or silent, without any user interface.
    virtual void Authenticate(bool silent, Done done) = 0;
    virtual void SignOut() = 0;
    virtual void ReportScore(const std::string& leaderboardId, int64_t score, Done done) = 0;
    virtual void IncrementAchievement(const std::string& achievementId, int32_t steps, Done done) = 0;
    virtual void SetDefaultLeaderboardForUI(const std::string& leaderboardId) = 0;
    virtual void ShowLeaderboardUI() = 0;
    virtual void ShowAchievementsUI() = 0;

    // The process's client; the desktop stand-in unless one was set.
    static GameServices& Get();
    static void Set(std::unique_ptr<GameServices> services);
};

} // namespace platform
