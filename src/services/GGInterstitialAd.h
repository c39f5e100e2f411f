// One interstitial slot of the ads provider: its network ad object and status.
#pragma once
#include <string>
#include <vector>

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

    // The network's events for `ad`, applied by the frame loop; events of ads the slot no longer knows
    // are dropped.
    void HandleEvent(platform::AdsNetwork::AdId ad, const platform::AdEvent& e);

    platform::AdsNetwork::AdId adId() const { return m_ad; }

    AdStatus m_interstitialStatus = AdStatus::Invalid;
    std::string m_adUnitID;

private:
    bool OnScreen(platform::AdsNetwork::AdId ad) const;

    ZuvGoogleAdsHandler& m_owner;
    platform::AdsNetwork::AdId m_ad = 0; // 0: none
    // Ads shown and not yet closed. A request made while one shows replaces m_ad but must not destroy
    // it: its open and close still have to be heard (the close restarts the pacing timer).
    std::vector<platform::AdsNetwork::AdId> m_onScreen;
};

} // namespace Zuv
