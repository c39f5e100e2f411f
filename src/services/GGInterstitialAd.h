// One interstitial slot of the ads provider: its network ad object and status.
#pragma once
#include <string>

#include "platform/sdk/AdsNetwork.h"
#include "services/ZuvAdsEntity.h"

namespace Zuv {

class ZuvGoogleAdsHandler;

class GGInterstitialAd {
public:
    GGInterstitialAd(ZuvGoogleAdsHandler& owner, std::string unitId)
        : m_adUnitID(std::move(unitId)), m_owner(owner) {}
    ~GGInterstitialAd();

    void RequestNewAd();
    bool ShowInterstitial(bool bRequestNew);
    bool IsInterstitialLoaded() const;

    // The network's events, applied by the frame loop.
    void HandleEvent(const platform::AdEvent& e);

    platform::AdsNetwork::AdId adId() const { return m_ad; }

    AdStatus m_interstitialStatus = AdStatus::Invalid;
    std::string m_adUnitID;

private:
    ZuvGoogleAdsHandler& m_owner;
    platform::AdsNetwork::AdId m_ad = 0; // 0: none
};

} // namespace Zuv
