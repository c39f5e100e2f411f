#include "services/ZuvAdsHandler.h"

#include <exception>
#include <string>

#include "progress/RunCarryOver.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "services/ZuvGoogleAdsHandler.h"
#include "progress/ZuvRemoteCfgs.h"
#include "ui/MenuServices.h"

namespace Zuv {

using platform::Log;

void ZuvAdsEntity::OnInterstitialEnd() {
    if (ZuvAdsHandler::Flags().bInstalled && ZuvAdsHandler::_instance)
        ZuvAdsHandler::_instance->ResetTimer(0);
}

int32_t ZuvAdsHandler::PlayTime() {
    return static_cast<int32_t>(platform::Time().time);
}

void ZuvAdsHandler::Awake() {
    InitAd();
    IRewardedAds::Set(this);
    MenuServices::hooks().showBanner = [] {
        if (_instance) _instance->ShowBanner();
    };
    MenuServices::hooks().ignoreNextInterstitial = [] {
        if (_instance) _instance->IgnoreInterstitial = true;
    };
}

void ZuvAdsHandler::InitAd() {
    if (Flags().bInitializedData) return;
    try {
        if (ZuvGoogleAdsHandler* google = ZuvGoogleAdsHandler::Instance()) {
            Log::Info("Initialize Google Ads");
            google->m_OnVideoResult = [](bool success, bool finished) {
                if (_instance) _instance->OnZuvVideoResult(success, finished);
            };
            m_adsList.push_back(google);
        }
    } catch (const std::exception&) {
        Log::Info("Initialize Google Ads Failed");
    }
    Flags().bInitializedData = true;
}

void ZuvAdsHandler::Start() {
    RequestInterstitial();
    RequestRewaredVideo();
    ResetTimer(5);
}

void ZuvAdsHandler::OnDestroy() {
    if (&IRewardedAds::Get() == this) IRewardedAds::Set(nullptr);
    MenuServices::hooks().showBanner = nullptr;
    MenuServices::hooks().ignoreNextInterstitial = nullptr;
    Singleton<ZuvAdsHandler>::OnDestroy();
}

void ZuvAdsHandler::OnApplicationPause(bool paused) {
    for (auto* p : m_adsList)
        p->OnAppPause(paused);
}

ZuvAdsEntity* ZuvAdsHandler::GetAds(ZuvAdsEntity::Ads adsType) {
    for (auto* p : m_adsList)
        if (p->m_adsType == adsType) return p;
    return nullptr;
}

// ---- banner ----

void ZuvAdsHandler::ShowBanner() {
    if (!Flags().bInitializedData || NoBanner) return;
    if (auto* g = ZuvGoogleAdsHandler::InstanceIfExists()) g->ShowBanner();
}

void ZuvAdsHandler::HideBanner() {
    if (!Flags().bInitializedData || NoBanner) return;
    if (auto* g = ZuvGoogleAdsHandler::InstanceIfExists()) g->HideBanner();
}

// ---- interstitials ----

// Due when enough occasions have passed or enough seconds of play since the last one; either is enough.
bool ZuvAdsHandler::ShouldShowInsterstitial() {
    if (!Flags().bInitializedData || NoInterstitial) return false;
    ++m_adFequencyLevel;
    const int32_t levels =
        m_firstAdShown ? ZuvRemoteCfgs::GetAdFequencyLevels() : ZuvRemoteCfgs::GetFirstAdLevel();
    const int32_t seconds =
        m_firstAdShown ? ZuvRemoteCfgs::GetAdFequencySeconds() : ZuvRemoteCfgs::GetFirstAdSeconds();
    if (m_adFequencyLevel >= levels) return true;
    return PlayTime() - m_lastAdsTime >= seconds;
}

void ZuvAdsHandler::ResetTimer(int32_t extraDelay) {
    m_lastAdsTime = extraDelay + PlayTime();
    Log::Info("ResetICount " + std::to_string(ZuvRemoteCfgs::GetAdFequencySeconds()) +
              std::to_string(extraDelay));
}

void ZuvAdsHandler::OnShowAd() {
    m_firstAdShown = true;
    ResetTimer(5);
    m_adFequencyLevel = 0;
}

bool ZuvAdsHandler::ShowInterstitial(bool bRequestNew, bool mustShow) {
    if (IgnoreInterstitial) {
        IgnoreInterstitial = false;
        return false;
    }
    const bool due = ShouldShowInsterstitial(); // always evaluated, so the occasion counts
    if (!due && !mustShow) return false;
    if (IsInterstitialLoaded()) {
        ZuvAdsEntity* provider = GetAds(SHOW_I_TYPE);
        if (!provider || !provider->IsInterstitialLoaded()) {
            provider = nullptr;
            for (auto* p : m_adsList)
                if (p->IsInterstitialLoaded()) {
                    provider = p;
                    break;
                }
        }
        // Counted only when it opened: a provider may refuse while another full-screen ad is up.
        if (provider && provider->ShowInterstitial(bRequestNew)) {
            ++Snake::RunCarryOver::Current().interstitialsShown;
            OnShowAd();
            return true;
        }
    }
    if (bRequestNew) RequestInterstitial();
    return false;
}

void ZuvAdsHandler::RequestInterstitial() {
    if (!Flags().bInitializedData || NoInterstitial) return;
    for (auto* p : m_adsList)
        if (!p->IsInterstitialLoaded()) p->RequestInterstitial();
}

bool ZuvAdsHandler::IsInterstitialLoaded() {
    if (!Flags().bInitializedData || NoInterstitial) return false;
    for (auto* p : m_adsList)
        if (p->IsInterstitialLoaded()) return true;
    return false;
}

// ---- rewarded video ----

void ZuvAdsHandler::RequestRewaredVideo() {
    if (!Flags().bInitializedData || NoVideo) return;
    for (auto* p : m_adsList)
        if (!p->IsRewardedVideoLoaded()) p->RequestRewardBasedVideo();
}

bool ZuvAdsHandler::IsRewardBasedVideoLoaded() {
    if (!Flags().bInitializedData || NoVideo) return false;
    for (auto* p : m_adsList)
        if (p->IsRewardedVideoLoaded()) return true;
    return false;
}

void ZuvAdsHandler::ShowRewardBasedVideo(bool bRequestNew) {
    if (!Flags().bInitializedData) return;
    ZuvAdsEntity* provider = GetAds(SHOW_RV_TYPE);
    if (!provider || !provider->IsRewardedVideoLoaded()) {
        provider = nullptr;
        for (auto* p : m_adsList)
            if (p->IsRewardedVideoLoaded()) {
                provider = p;
                break;
            }
    }
    if (provider && provider->ShowRewardBasedVideo(bRequestNew)) {
        m_showVideoAddFinished = false;
        m_showingVideoAdd = true;
        m_videoResult = VIDEO_AD_STATUS::WAITTING;
    }
}

void ZuvAdsHandler::ResetRewardedVideoFlags() {
    m_showVideoAddFinished = false;
    m_showingVideoAdd = false;
    m_videoResult = VIDEO_AD_STATUS::INVALID;
}

// A reward that comes before the close makes the video count as watched; the close cannot undo it.
void ZuvAdsHandler::OnZuvVideoResult(bool success, bool finished) {
    if (m_videoResult != VIDEO_AD_STATUS::SUCCESS)
        m_videoResult = success ? VIDEO_AD_STATUS::SUCCESS : VIDEO_AD_STATUS::FAILED;
    if (!m_showVideoAddFinished) m_showVideoAddFinished = finished;
}

} // namespace Zuv
