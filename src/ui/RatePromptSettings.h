// How many occasions the rating prompt waits for: the remote settings "rating_pop_up" (the do-you-like
// stage) and "please_rate_pop_up" (the please-rate stage), read from the preferences where they land.
#pragma once

namespace Zuv {

class RatePromptSettings {
public:
    static int GetRatingPopUp();
    static int GetPleaseRatePopUp();
};

} // namespace Zuv
