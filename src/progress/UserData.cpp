/*
 * Reads and writes a few preference keys directly and keeps no copy in memory, so each call works
 * on the stored value. Missing counters read as 0 and missing days as an empty string.
 */
#include "progress/UserData.h"

#include "platform/device/Device.h"
#include "platform/storage/Prefs.h"

namespace Zuv {

using platform::Prefs;

void UserData::SwitchVibrate() {
    // A missing key reads as 1, so the first switch stores 0; any value other than 1 counts as off
    // and becomes 1.
    Prefs::SetInt(ZUV_VIBRATE, Prefs::GetInt(ZUV_VIBRATE, 1) != 1 ? 1 : 0);
    // Must follow the write, because it reads the switch back and stays silent when that is now
    // off.
    Vibrate();
}

bool UserData::IsVibrateOn() {
    return Prefs::GetInt(ZUV_VIBRATE, 1) == 1;
}

void UserData::Vibrate() {
    if (IsVibrateOn()) platform::Device::Get().Vibrate();
}

void UserData::IncreasePlayGame() {
    Prefs::SetInt(PLAY_GAMES, Prefs::GetInt(PLAY_GAMES, 0) + 1);
}
int UserData::GetPlayGamesTime() {
    return Prefs::GetInt(PLAY_GAMES, 0);
}
void UserData::IncreaseConsecutiveDays() {
    Prefs::SetInt(CONSECUTIVE_DAYS, Prefs::GetInt(CONSECUTIVE_DAYS, 0) + 1);
}
int UserData::GetConsecutiveDays() {
    return Prefs::GetInt(CONSECUTIVE_DAYS, 0);
}
std::string UserData::GetLastDay() {
    return Prefs::GetString(LAST_DAY, "");
}
void UserData::SetLastDay(const std::string& lastDay) {
    Prefs::SetString(LAST_DAY, lastDay);
}
std::string UserData::GetDailyRewardedDay() {
    return Prefs::GetString(DAILY_REWARED, "");
}
void UserData::SetDailyRewardedDay(const std::string& lastDay) {
    Prefs::SetString(DAILY_REWARED, lastDay);
}

} // namespace Zuv
