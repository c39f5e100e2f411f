// Where each process-wide service takes its place in the bootstrap: one line per service, in any order
// (the bootstrapper's own order decides when each starts).
#include "services/FacebookHandler.h"
#include "services/GFiBManager.h"
#include "services/ZuvAdsHandler.h"
#include "services/ZuvAttribution.h"
#include "services/ZuvCrossPromotionHandler.h"
#include "services/ZuvNativeShare.h"
#include "services/ZuvGameLoader.h"

namespace Zuv {

// Each starter guards itself against a second copy, since the bootstrap runs whenever its scene loads.
void RegisterBootServices() {
    ZuvGameLoader::Register(BootService::SocialNetwork, [] { Facebook::FacebookHandler::Initialize(); });
    ZuvGameLoader::Register(BootService::RemoteConfig, [] { GFiBManager::Initialize(); });
    ZuvGameLoader::Register(BootService::CrossPromotion, [] { ZuvCrossPromotionHandler::Initialize(); });
    ZuvGameLoader::Register(BootService::NativeShare, [] { ZuvNativeShare::Initialize(); });
    ZuvGameLoader::Register(BootService::Ads, [] { ZuvAdsHandler::Initialize(); });
    ZuvGameLoader::Register(BootService::Attribution, [] { ZuvAttribution::Initialize(); });
}

} // namespace Zuv
