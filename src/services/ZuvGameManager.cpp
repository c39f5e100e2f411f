/*
 * Follows one rewarded video from ShowVideoAds until the ads layer reports it finished. While a
 * video is awaited, Update polls that report each frame and, REPORT_DELAY seconds after it turns
 * true, calls the virtual OnRewared, which ends the wait and requests the next video.
 */
#include "services/ZuvGameManager.h"

#include "platform/core/Time.h"
#include "services/IRewardedAds.h"

namespace Zuv {

void ZuvGameManager::Awake() {
    I = this;
}

void ZuvGameManager::OnDestroy() {
    if (I == this) I = nullptr;
}

bool ZuvGameManager::ShowVideoAds(int32_t p, int32_t extraData) {
    m_timeSinceFinished = 0;
    m_videoAdsPosition = m_videoAdsExtraData = -1;
    IRewardedAds& ads = IRewardedAds::Get();
    if (!ads.IsRewardBasedVideoLoaded()) return false;
    m_waittingForVideo = true;
    m_videoAdsPosition = p;
    m_videoAdsExtraData = extraData;
    ads.ShowRewardBasedVideo(false);
    return true;
}

void ZuvGameManager::Update() {
    if (!m_waittingForVideo) return;
    IRewardedAds& ads = IRewardedAds::Get();
    if (!ads.IsRewaredVideoFinished()) {
        // A frame without the finish restarts the count, so the delay covers consecutive finished
        // frames.
        m_timeSinceFinished = 0;
        return;
    }
    m_timeSinceFinished += platform::Time().deltaTime;
    if (m_timeSinceFinished >= REPORT_DELAY) OnRewared(ads.IsRewaredVideoShown());
}

void ZuvGameManager::OnRewared(bool) {
    m_waittingForVideo = false;
    // Back to -1 here, so an override that needs the place or the data reads them before calling
    // this base.
    m_videoAdsPosition = m_videoAdsExtraData = -1;
    IRewardedAds& ads = IRewardedAds::Get();
    ads.ResetRewardedVideoFlags();
    ads.RequestRewaredVideo();
}

} // namespace Zuv
