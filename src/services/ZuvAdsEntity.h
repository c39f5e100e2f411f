// One advertising provider as the ads facade sees it, and the statuses its ad objects go through.
#pragma once

namespace Zuv {

enum class AdStatus {
    Invalid = -1,
    Requesting = 0,
    Loaded = 1,
    FailedToLoad = 2,
    Opened = 3,
    Started = 4,
    Closed = 5,
    Shown = 6,
    LeavingApplication = 7
};
enum class VIDEO_AD_STATUS { INVALID = -1, WAITTING = 0, FAILED = 1, SUCCESS = 2 };
enum class AD_POS {
    Top = 0,
    Bottom = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Center = 6
};

const char* AdStatusName(AdStatus s);

class ZuvAdsEntity {
public:
    enum class Ads { Invalid = -1, Google = 0 };

    virtual ~ZuvAdsEntity() = default;
    virtual void RequestInterstitial() = 0;
    virtual bool RequestRewardBasedVideo() = 0;
    virtual bool ShowInterstitial(bool bRequestNew) = 0;
    virtual bool ShowRewardBasedVideo(bool bRequestNew) = 0;
    virtual bool IsInterstitialLoaded() = 0;
    virtual bool IsRewardedVideoLoaded() = 0;
    virtual void OnAppPause(bool isPaused) = 0;

    // An interstitial has closed: the pacing timer counts from now.
    void OnInterstitialEnd();

    Ads m_adsType = Ads::Invalid;
};

} // namespace Zuv
