// What the game manager needs of the advertising layer for rewarded videos. The ads handler implements
// it; until one is registered, the desktop side reports that no video is loaded.
#pragma once

namespace Zuv {

class IRewardedAds {
public:
    virtual ~IRewardedAds() = default;
    virtual bool IsRewardBasedVideoLoaded() = 0;
    virtual void ShowRewardBasedVideo(bool muted) = 0;
    virtual bool IsRewaredVideoFinished() = 0;
    virtual bool IsRewaredVideoShown() = 0;
    virtual void ResetRewardedVideoFlags() = 0;
    virtual void RequestRewaredVideo() = 0;

    // The registered advertising layer, or a stand-in with no video loaded. Never null.
    static IRewardedAds& Get();
    // Registers the live advertising layer (null: back to the stand-in).
    static void Set(IRewardedAds* ads);
};

} // namespace Zuv
