#include "gameplay/SDGameManager.h"

#include "platform/core/Time.h"
#include "services/IRewardedAds.h"
#include "services/ZuvAdsHandler.h"
#include "services/ZuvAdsNotice.h"
#include "ui/MenuServices.h"

namespace Snake {

using Zuv::IRewardedAds;

void SDGameManager::Awake() {
    ZuvGameManager::Awake();
    I = this;
    if (m_rsManager) m_rsManager->CheckFreeSkins();
}

// The live instance goes with its scene, so a reload never reaches a dead manager.
void SDGameManager::OnDestroy() {
    ZuvGameManager::OnDestroy();
    if (I == this) I = nullptr;
}

bool SDGameManager::ShowVideoAds(VideoPlace p, int extraData) {
    m_timeSinceFinished = 0;
    m_videoAdsPosition = m_videoAdsExtraData = -1;
    IRewardedAds& ads = IRewardedAds::Get();
    if (!ads.IsRewardBasedVideoLoaded()) {
        if (Zuv::MenuServices::showTextNotice)
            Zuv::MenuServices::showTextNotice("ADS NOT AVAILABLE!", "OK");
        else
            Zuv::ZuvAdsNotice::Show("ADS NOT AVAILABLE!", "OK");
        return false;
    }
    m_waittingForVideo = true;
    m_videoAdsPosition = static_cast<int>(p);
    m_videoAdsExtraData = extraData;
    ads.ShowRewardBasedVideo(false);
    return true;
}

// The result is taken 0.1 s after the video is seen finished, so a late reward event still counts.
void SDGameManager::Update() {
    if (!m_waittingForVideo) return;
    if (!IRewardedAds::Get().IsRewaredVideoFinished()) {
        m_timeSinceFinished = 0;
        return;
    }
    m_timeSinceFinished += platform::Time::deltaTime;
    if (m_timeSinceFinished >= VIDEO_RESULT_DELAY) OnRewared(IRewardedAds::Get().IsRewaredVideoShown());
}

void SDGameManager::OnRewared(bool /*success*/) {
    m_waittingForVideo = false;
    m_videoAdsPosition = m_videoAdsExtraData = -1;
    IRewardedAds::Get().ResetRewardedVideoFlags();
    IRewardedAds::Get().RequestRewaredVideo();
}

void SDGameManager::OnApplicationQuit() {
    Zuv::ZuvAdsHandler* ads = Zuv::ZuvAdsHandler::bInstalled ? Zuv::ZuvAdsHandler::_instance : nullptr;
    if (ads && ads->IsInterstitialLoaded()) ads->ShowInterstitial(false, true);
}

} // namespace Snake
