// The advertising network as the game sees it: ad objects of three formats that load, show and report
// what happened through events. Events are raised on the network's own thread; a listener must only
// record them for the frame loop to pick up.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

enum class AdFormat { Banner, Interstitial, Rewarded };
enum class AdEventType { Loaded, FailedToLoad, Opened, Closed, LeftApplication, FailedToShow, Rewarded };

struct AdEvent {
    AdEventType type = AdEventType::Loaded;
    std::string message;    // failures
    int rewardAmount = 0;   // Rewarded
    std::string rewardType; // Rewarded
};

struct AdRequest {
    std::vector<std::string> testDevices;
};

class AdsNetwork {
public:
    using AdId = int;
    using Listener = std::function<void(const AdEvent&)>; // called on the network's thread

    virtual ~AdsNetwork() = default;
    virtual void Initialize(const std::string& appId) = 0;
    virtual AdId Create(AdFormat format, const std::string& unitId, Listener listener) = 0;
    virtual void Load(AdId ad, const AdRequest& request) = 0;
    virtual bool IsLoaded(AdId ad) const = 0;
    // Banner: shows the strip (once loaded). Full screen: opens the ad over the game if it is loaded.
    virtual void Show(AdId ad) = 0;
    virtual void Hide(AdId ad) = 0; // banners
    virtual void Destroy(AdId ad) = 0;
    // A full-screen ad covers the game.
    virtual bool IsShowingFullScreen() const = 0;
    // Raises every event already due before returning. A fixed-step host calls it each frame so that
    // an ad that is ready at once is ready on the same frame however loaded the machine is.
    virtual void Settle() {}

    // The process's network; the desktop house-ad network unless one was set.
    static AdsNetwork& Get();
    // The network if one exists yet; never makes one.
    static AdsNetwork* GetIfMade();
    static void Set(std::unique_ptr<AdsNetwork> network);
};

} // namespace platform
