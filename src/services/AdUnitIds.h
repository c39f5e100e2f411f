// The advertising identifiers of this build. Empty or "unused" disables that kind of ad; tests may
// change them before the provider is created.
#pragma once
#include <string>

#include "services/ZuvAdsEntity.h"

namespace Zuv {

struct AdUnitIds {
    std::string appId;
    std::string banner, interstitial, rewarded, native;
    AD_POS bannerPosition = AD_POS::Bottom;
    std::string testDevice1, testDevice2;

    static AdUnitIds& Current(); // starts as the build settings
    static bool Disabled(const std::string& unitId) { return unitId.empty() || unitId == "unused"; }
};

} // namespace Zuv
