/*
 * Takes an interstitial slot through request, load, show and close, with the status moved both by
 * the slot's own calls and by network events. RequestNewAd puts a new ad in m_ad and starts its
 * load; the Loaded event then lets ShowInterstitial open it, which spends it. A shown ad stays in
 * m_onScreen until it closes, so it can outlast its place in m_ad.
 */
#include "services/GGInterstitialAd.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "services/ZuvGoogleAdsHandler.h"

namespace Zuv {

using platform::AdEventType;
using platform::AdsNetwork;
using platform::Log;

GGInterstitialAd::~GGInterstitialAd() {
    // The current ad may be on screen too; it is skipped here so that it is destroyed once, below.
    for (AdsNetwork::AdId ad : m_onScreen)
        if (ad != m_ad) AdsNetwork::Get().Destroy(ad);
    if (m_ad) AdsNetwork::Get().Destroy(m_ad);
}

bool GGInterstitialAd::OnScreen(AdsNetwork::AdId ad) const {
    return std::find(m_onScreen.begin(), m_onScreen.end(), ad) != m_onScreen.end();
}

void GGInterstitialAd::RequestNewAd() {
    Log::Info("RequestNewAd 1");
    if (m_adUnitID.empty()) return;
    Log::Info("RequestNewAd 2");
    Log::Info(std::string("RequestNewAd 2 ") + AdStatusName(m_interstitialStatus));
    // Only a loaded ad stops the request. One in any other state, a load under way included, is
    // replaced.
    if (m_ad && IsInterstitialLoaded()) return;
    Log::Info("RequestNewAd 3");
    auto& network = AdsNetwork::Get();
    if (m_ad && !OnScreen(m_ad)) network.Destroy(m_ad); // one on screen goes when it closes
    // The slot's index in the owner's list goes to CreateAd; it stays 0 if this object is not
    // found there.
    int slot = 0;
    for (size_t i = 0; i < m_owner.m_interstitials.size(); ++i)
        if (m_owner.m_interstitials[i].get() == this) slot = int(i);
    m_ad = m_owner.CreateAd(platform::AdFormat::Interstitial, m_adUnitID, slot);
    network.Load(m_ad, ZuvGoogleAdsHandler::CreateAdRequest());
    m_interstitialStatus = AdStatus::Requesting;
}

// Loaded is what the frame loop last saw, not what the network thread knows right now.
bool GGInterstitialAd::IsInterstitialLoaded() const {
    return m_ad && m_interstitialStatus == AdStatus::Loaded;
}

bool GGInterstitialAd::ShowInterstitial(bool bRequestNew) {
    if (!m_ad) return false;
    // One full-screen ad at a time: the network would not open this one.
    if (IsInterstitialLoaded() && !AdsNetwork::Get().IsShowingFullScreen()) {
        AdsNetwork::Get().Show(m_ad);
        m_onScreen.push_back(m_ad);
        m_interstitialStatus = AdStatus::Shown; // spent: the next request makes a new one
        return true;
    }
    // The call still returns false after a request, since the status turns Loaded only through a
    // later event.
    if (bRequestNew && ZuvGoogleAdsHandler::ShouldGetNewAd(m_interstitialStatus)) RequestNewAd();
    Log::Info("Interstitial is not ready yet");
    return false;
}

// Say ad 5 is on screen when a request makes ad 6 current. Closed for 5 takes it off the list,
// destroys it and tells the owner, while the status still describes 6.
void GGInterstitialAd::HandleEvent(AdsNetwork::AdId ad, const platform::AdEvent& e) {
    // Read before the erase below, so that the branch for replaced ads still knows this one was on
    // screen.
    const bool onScreen = OnScreen(ad);
    if (e.type == AdEventType::Closed && onScreen) {
        m_onScreen.erase(std::find(m_onScreen.begin(), m_onScreen.end(), ad));
        if (ad != m_ad) AdsNetwork::Get().Destroy(ad);
    }
    if (ad != m_ad) {
        // A shown ad that a new request has replaced: only its open and close matter, and the status
        // stays the new request's.
        if (!onScreen) return;
        if (e.type == AdEventType::Opened) Log::Info("HandleInterstitialOpened event received");
        if (e.type == AdEventType::Closed) {
            Log::Info("HandleInterstitialClosed event received");
            m_owner.OnInterstitialEnd();
        }
        return;
    }
    switch (e.type) {
    case AdEventType::Loaded:
        Log::Info("HandleInterstitialLoaded event received");
        m_interstitialStatus = AdStatus::Loaded;
        break;
    case AdEventType::FailedToLoad:
        Log::Info("HandleInterstitialFailedToLoad event received with message: " + e.message);
        m_interstitialStatus = AdStatus::FailedToLoad;
        break;
    case AdEventType::Opened:
        Log::Info("HandleInterstitialOpened event received");
        m_interstitialStatus = AdStatus::Opened;
        break;
    case AdEventType::Closed:
        Log::Info("HandleInterstitialClosed event received");
        m_interstitialStatus = AdStatus::Closed;
        m_owner.OnInterstitialEnd();
        break;
    case AdEventType::LeftApplication:
        Log::Info("HandleInterstitialLeftApplication event received");
        m_interstitialStatus = AdStatus::LeavingApplication;
        break;
    default:
        break;
    }
}

} // namespace Zuv
