// The one place where the launch options become process settings: the log, the data folder, the
// network switch, remote settings, the house-ad network and cross promotion.
#pragma once
#include "app/LaunchOptions.h"

namespace app {

void ApplyLaunchSettings(const LaunchOptions& opt);

} // namespace app
