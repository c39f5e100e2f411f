/*
 * Reads both thresholds afresh on each call, with 2 and 5 as the values when nothing is stored.
 */
#include "ui/RatePromptSettings.h"

#include "platform/storage/Prefs.h"

namespace Zuv {

int RatePromptSettings::GetRatingPopUp() {
    return platform::Prefs::GetInt(RATING_POP_UP, DEFAULT_RATING_POP_UP);
}

int RatePromptSettings::GetPleaseRatePopUp() {
    return platform::Prefs::GetInt(PLEASE_RATE_POP_UP, DEFAULT_PLEASE_RATE_POP_UP);
}

} // namespace Zuv
