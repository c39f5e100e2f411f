// One snake skin of the catalogue: its price in diamonds and its unlock condition.
#pragma once
#include <cstdint>
#include <string>

#include "platform/render/Texture.h"

namespace Zuv {

class SkinCondition {
public:
    static constexpr const char* ProgressFormat = "{0}/{1}";

    void Reset();
    bool IsProgressContidion() const { return LevelPassed > 0; }
    // Mutates: a days condition reads "Come back tomorrow" and counts against one day from then on.
    std::string GetTitle();
    bool ShouldUnlock() const;
    float GetPercentage() const;
    std::string GetProgressString() const;

    std::string Name;
    platform::TexturePtr m_icon;
    int32_t Coins = -1;           // price in diamonds; below 1 the skin is free
    int32_t ConsecutiveDays = -1; // below 1: no such condition
    int32_t LevelPassed = -1;     // below 1: no such condition
    bool InDailyReward = false;
};

} // namespace Zuv
