#include "ui/RatePromptSettings.h"

#include "services/ZuvRemoteCfgs.h"

namespace Zuv {

int RatePromptSettings::GetRatingPopUp() { return ZuvRemoteCfgs::GetRatingPopUp(); }

int RatePromptSettings::GetPleaseRatePopUp() { return ZuvRemoteCfgs::GetPleaseRatePopUp(); }

} // namespace Zuv
