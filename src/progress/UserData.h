// Small settings and counters kept in the preferences, first of all the vibration switch.
#pragma once
#include <string>

namespace Zuv {

class UserData {
public:
    static constexpr const char* ZUV_VIBRATE = "ZUV_VIBRATE";
    static constexpr const char* PLAY_GAMES = "PLAY_GAMES";
    static constexpr const char* CONSECUTIVE_DAYS = "CONSECUTIVE_DAYS";
    static constexpr const char* LAST_DAY = "LAST_DAY";
    static constexpr const char* DAILY_REWARED = "DAILY_REWARED";

    // Flips the switch; turning it on buzzes once as feedback.
    static void SwitchVibrate();
    static bool IsVibrateOn();
    static void Vibrate();

    static void IncreasePlayGame();
    static int GetPlayGamesTime();
    static void IncreaseConsecutiveDays();
    static int GetConsecutiveDays();
    static std::string GetLastDay();
    static void SetLastDay(const std::string& lastDay);
    static std::string GetDailyRewardedDay();
    static void SetDailyRewardedDay(const std::string& lastDay);
};

} // namespace Zuv
