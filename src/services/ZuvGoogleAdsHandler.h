// The ads provider that drives the advertising network: one banner, three interstitial slots and one
// rewarded ad. The network raises its events on its own thread; they only land in a mailbox here, and
// the frame loop applies them before Update, so no state changes in the middle of a frame.
#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/sdk/AdsNetwork.h"
#include "services/GGInterstitialAd.h"
#include "services/ZuvAdsEntity.h"

namespace Zuv {

class ZuvGoogleAdsHandler : public ZuvAdsEntity {
public:
    static ZuvGoogleAdsHandler* Instance(); // created on first use, kept for the run
    static ZuvGoogleAdsHandler* InstanceIfExists();
    static void ResetInstance(); // tests
    static platform::AdRequest CreateAdRequest();
    static bool ShouldGetNewAd(AdStatus nStatus);

    ZuvGoogleAdsHandler();
    ~ZuvGoogleAdsHandler() override;

    void RequestInterstitial() override;
    bool RequestRewardBasedVideo() override;
    bool ShowInterstitial(bool bRequestNew) override;
    bool ShowRewardBasedVideo(bool bRequestNew) override;
    bool IsInterstitialLoaded() override;
    bool IsRewardedVideoLoaded() override;
    void OnAppPause(bool) override {}

    void RequestBanner();
    void ShowBanner();
    void HideBanner();
    void DestroyBanner();

    // Applies the events the network raised since the last call (the frame loop calls it).
    void ApplyEvents();
    // Creates a network ad whose events are recorded for ApplyEvents under `target`.
    platform::AdsNetwork::AdId CreateAd(platform::AdFormat format, const std::string& unitId, int target);

    std::function<void(bool success, bool finished)> m_OnVideoResult;
    std::vector<std::unique_ptr<GGInterstitialAd>> m_interstitials;
    AdStatus m_bannerStatus = AdStatus::Invalid;
    AdStatus m_videoStatus = AdStatus::Invalid;
    bool m_noBanner = false, m_noInterstitial = false, m_noVideoAds = false;

    static constexpr int TARGET_BANNER = -1, TARGET_REWARDED = -2; // else the slot index

private:
    struct Mailbox {
        struct Item {
            int target;
            platform::AdsNetwork::AdId ad;
            platform::AdEvent event;
        };
        std::mutex mutex;
        std::vector<Item> items;
    };
    void HandleBannerEvent(const platform::AdEvent& e);
    void HandleRewardedEvent(const platform::AdEvent& e);

    std::shared_ptr<Mailbox> m_mailbox = std::make_shared<Mailbox>();
    std::vector<Mailbox::Item> m_applying; // reused
    platform::AdsNetwork::AdId m_banner = 0, m_rewardedAd = 0;
};

} // namespace Zuv
