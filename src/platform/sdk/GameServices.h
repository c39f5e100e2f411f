// The game-services client (sign-in, leaderboards, achievements) as the game sees it. Results arrive
// through callbacks on a later frame, never inside the call that asked for them.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// A finished run offered to a service that ranks only runs it can replay. `readReplay` gives the
// recorded session once it holds this run (nothing while the recording is still being written).
struct RunProof {
    int32_t score = 0, size = 0, level = 0;
    std::string gameVersion;
    std::function<std::optional<std::vector<uint8_t>>()> readReplay;
};

enum class LeaderboardPeriod { AllTime, Week, Day };

struct LeaderboardEntry {
    int64_t rank = 0;
    std::string name;
    int64_t score = 0;
    bool isMe = false;
};

// One leaderboard as the service sees it now. `available` false: no service, offline, or it failed
// (`message` says which, for the player).
struct LeaderboardPage {
    bool available = false;
    std::string message;
    int64_t count = 0; // ranked players
    std::optional<LeaderboardEntry> me;
    std::vector<LeaderboardEntry> top, around;
};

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

    // Services that verify runs take the run itself; the others rank what ReportScore posts.
    virtual void SubmitRun(RunProof proof) { (void)proof; }
    // The world leaderboard around the player; delivered on a later frame. Without a service: not
    // available.
    virtual void LoadLeaderboard(const std::string& leaderboardId, LeaderboardPeriod period,
                                 std::function<void(const LeaderboardPage&)> done) = 0;

    // The process's client; the desktop stand-in unless one was set.
    static GameServices& Get();
    static void Set(std::unique_ptr<GameServices> services);
};

} // namespace platform
