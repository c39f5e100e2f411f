// How many occasions the rating prompt waits for, read from the preferences where the remote settings
// land ("rating_pop_up" for the do-you-like stage, "please_rate_pop_up" for the please-rate stage).
#pragma once

namespace Zuv {

class RatePromptSettings {
public:
    static constexpr const char* RATING_POP_UP = "rating_pop_up";
    static constexpr const char* PLEASE_RATE_POP_UP = "please_rate_pop_up";
    static constexpr int DEFAULT_RATING_POP_UP = 2;
    static constexpr int DEFAULT_PLEASE_RATE_POP_UP = 5;

    static int GetRatingPopUp();
    static int GetPleaseRatePopUp();
};

} // namespace Zuv
