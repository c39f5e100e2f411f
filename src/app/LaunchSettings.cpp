#include "app/LaunchSettings.h"

#include "platform/core/Log.h"
#include "platform/core/Notice.h"
#include "platform/device/Device.h"
#include "platform/sdk/HouseAdsNetwork.h"
#include "platform/sdk/RemoteConfigLocal.h"
#include "platform/storage/Paths.h"
#include "services/ZuvCrossPromotionHandler.h"
#include "services/ZuvGameLoader.h"

namespace app {

void ApplyLaunchSettings(const LaunchOptions& opt) {
    platform::Notice::SetThroughLog(opt.log);
    // The bootstrapper's last step switches the log off for good and a developer's --log keeps it on;
    // until then (the window, the services starting) it prints only with --log too.
    Zuv::ZuvGameLoader::keepLogOutput = opt.log;
    platform::Log::SetEnabled(opt.log);
    if (!opt.dataDir.empty()) platform::Paths::SetPersistentDataPath(opt.dataDir);
    if (opt.offline) platform::Device::Get().SetOffline(true);
    platform::RemoteConfigLocal::SetAddress(opt.remoteConfig);
    platform::HouseAdsSettings ads;
    ads.fillRate = opt.adFill;
    ads.latencyMs = opt.adLatencyMs;
    // The pilot does not tap adverts away; the ad check does.
    ads.autoCloseSeconds = opt.autoplay && !opt.adCheck ? 1.f : 0.f;
    // Adverts arrive on the wall clock from another thread: a recorded session plays without them, so
    // that its playback meets exactly the same frames.
    // With the service every session is recorded, so each run can be replayed and ranked.
    if (!opt.record.empty() || !opt.replay.empty() || opt.serviceRecords) ads.fillRate = 0;
    platform::HouseAdsNetwork::Configure(ads);
    if (!opt.promoHost.empty()) Zuv::ZuvCrossPromotionHandler::SetHost(opt.promoHost);
    Zuv::ZuvCrossPromotionHandler::OpenPageWhenAvailable() = opt.promo;
}

} // namespace app
