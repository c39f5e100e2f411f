// Where each process-wide service takes its place in the bootstrap: one line per service, in any order
// (the bootstrapper's own order decides when each starts).
#include "services/ZuvGameLoader.h"

namespace Zuv {

void RegisterBootServices() {
    // e.g. ZuvGameLoader::Register(BootService::Ads, [] { Singleton<ZuvAdsHandler>::Initialize(); });
}

} // namespace Zuv
