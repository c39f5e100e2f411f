/*
 * Turns a skin's price and unlock conditions into a title, an unlock test and progress figures,
 * measured against the player's current record. When several conditions are set, the unlock test
 * and the progress text look at levels before days, whereas the title tries daily reward, price,
 * days and then levels.
 */
#include "progress/SkinCondition.h"

#include <algorithm>

#include "progress/UserStorage.h"

namespace Zuv {

namespace {
// Past the goal the count stops at it: "10/10", never "11/10".
std::string Progress(int a, int b) {
    return std::to_string(std::min(a, b)) + "/" + std::to_string(b);
}
} // namespace

void SkinCondition::Reset() {
    Coins = ConsecutiveDays = LevelPassed = -1;
    InDailyReward = false;
}

std::string SkinCondition::GetTitle() {
    if (InDailyReward) return "In daily reward";
    if (Coins > 0) return "<sprite=0> " + std::to_string(Coins);
    if (ConsecutiveDays > 0) {
        ConsecutiveDays = 1;
        return "Come back tomorrow";
    }
    if (LevelPassed > 0) return "Level passed";
    return "";
}

bool SkinCondition::ShouldUnlock() const {
    const SaveData& d = UserStorage::Data();
    if (LevelPassed > 0) return d.m_currentLevel >= LevelPassed;
    if (ConsecutiveDays > 0) return d.m_consecutiveDays >= ConsecutiveDays;
    // A skin with only a price or the daily-reward flag ends here, as it has no progress condition
    // to meet.
    return false;
}

float SkinCondition::GetPercentage() const {
    if (LevelPassed <= 0) return 0;
    // The cast makes the division fractional: 3 of 10 levels gives 0.3, and 12 of 10 is held at 1.
    return std::clamp(static_cast<float>(UserStorage::Data().m_currentLevel) / LevelPassed, 0.f, 1.f);
}

std::string SkinCondition::GetProgressString() const {
    const SaveData& d = UserStorage::Data();
    if (LevelPassed > 0) return Progress(d.m_currentLevel, LevelPassed);
    if (ConsecutiveDays > 0) return Progress(d.m_consecutiveDays, ConsecutiveDays);
    return "";
}

} // namespace Zuv
