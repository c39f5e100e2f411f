// Where each process-wide service takes its place in the bootstrap: one line per service, in any order
// (the bootstrapper's own order decides when each starts).
#include "services/ZuvCrossPromotionHandler.h"
#include "services/ZuvGameLoader.h"

namespace Zuv {

void RegisterBootServices() {
    // e.g. ZuvGameLoader::Register(BootService::Ads, [] { Singleton<ZuvAdsHandler>::Initialize(); });
    ZuvGameLoader::Register(BootService::CrossPromotion, [] { ZuvCrossPromotionHandler::Initialize(); });
}

} // namespace Zuv
