// The game's advertising facade: owns the ad providers, paces interstitials by seconds of play and by
// occasions (thresholds from the remote settings) and keeps the rewarded-video result for the game
// manager.
#pragma once
#include <cstdint>
#include <vector>

#include "foundation/Singleton.h"
#include "services/IRewardedAds.h"
#include "services/ZuvAdsEntity.h"

namespace Zuv {

class ZuvAdsHandler : public Singleton<ZuvAdsHandler>, public IRewardedAds {
public:
    static constexpr ZuvAdsEntity::Ads SHOW_I_TYPE = ZuvAdsEntity::Ads::Google;
    static constexpr ZuvAdsEntity::Ads SHOW_RV_TYPE = ZuvAdsEntity::Ads::Google;

    // Interstitials shown since the process started (the run loop prints it per run).

    bool NoBanner = false;
    bool NoVideo = false;
    bool NoInterstitial = false;
    bool IgnoreInterstitial = false;

    bool m_showVideoAddFinished = false;
    bool m_showingVideoAdd = false;
    VIDEO_AD_STATUS m_videoResult = VIDEO_AD_STATUS::INVALID;
    std::vector<ZuvAdsEntity*> m_adsList; // providers, in the order they were added (not owned)
    bool m_firstAdShown = false;
    int32_t m_lastAdsTime = 0; // seconds of play
    int32_t m_adFequencyLevel = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    void ShowBanner();
    void HideBanner();
    bool ShowInterstitial(bool bRequestNew, bool mustShow);
    bool IsInterstitialLoaded();
    void RequestInterstitial();
    void OnShowAd();
    void ResetTimer(int32_t extraDelay);
    bool ShouldShowInsterstitial();
    ZuvAdsEntity* GetAds(ZuvAdsEntity::Ads adsType);
    ZuvAdsEntity::Ads GetIShow() const { return SHOW_I_TYPE; }
    ZuvAdsEntity::Ads GetIShowType() const { return SHOW_I_TYPE; }
    ZuvAdsEntity::Ads GetRewardedVideoShow() const { return SHOW_RV_TYPE; }
    void OnZuvVideoResult(bool success, bool finished);

    // Rewarded videos (what the game manager needs).
    bool IsRewardBasedVideoLoaded() override;
    void ShowRewardBasedVideo(bool bRequestNew) override;
    bool IsRewaredVideoFinished() override { return m_showVideoAddFinished; }
    bool IsRewaredVideoShown() override { return m_videoResult == VIDEO_AD_STATUS::SUCCESS; }
    void ResetRewardedVideoFlags() override;
    void RequestRewaredVideo() override;

    // Whole seconds of play on the scaled clock (stands still while the time scale is 0).
    static int32_t PlayTime();

private:
    void InitAd();
};

} // namespace Zuv
