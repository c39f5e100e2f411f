// Desktop stand-in for the advertising network: house ads for the maker's other games. Loads succeed
// with the configured fill rate (none while the device is offline) after the configured latency, on the network's own thread, which also
// raises every event. Interstitials and rewarded videos open as full-screen overlay pages with a close
// button (the rewarded one after a countdown, and its reward only when watched to the end); the banner
// is a strip at the bottom of the screen.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/Object.h"
#include "platform/sdk/AdsNetwork.h"

namespace platform {

class GameObject;

struct HouseAdsSettings {
    float fillRate = 1;         // share of loads that succeed, 0..1
    int latencyMs = 300;        // from Load to its event
    float rewardedSeconds = 5;  // countdown of a rewarded video before it can be closed
    float autoCloseSeconds = 0; // > 0: full-screen ads close by themselves (the pilot does not tap)
    std::string title = "More games by Zuv";
    std::string pitch = "Spin, slip and grow in our other arcade games!";
};

class HouseAdsNetwork : public AdsNetwork {
public:
    // Settings for networks made after this call (the command line sets them once).
    static void Configure(const HouseAdsSettings& settings);
    static const HouseAdsSettings& Configured();

    explicit HouseAdsNetwork(HouseAdsSettings settings = Configured());
    ~HouseAdsNetwork() override;

    void Initialize(const std::string& appId) override;
    AdId Create(AdFormat format, const std::string& unitId, Listener listener) override;
    void Load(AdId ad, const AdRequest& request) override;
    bool IsLoaded(AdId ad) const override;
    void Show(AdId ad) override;
    void Hide(AdId ad) override;
    void Destroy(AdId ad) override;
    bool IsShowingFullScreen() const override;

    // Closes the full-screen ad as its close button does (after the countdown) or as the back key does
    // (before it: no reward). For tools and tests.
    void CloseFullScreen(bool watchedToEnd);
    void Settle() override;
    // Blocks until every event due so far has been raised (tests).
    bool WaitIdle(std::chrono::milliseconds timeout);
    const HouseAdsSettings& settings() const { return m_settings; }
    int loadsRequested() const { return m_loads; }

private:
    struct Ad {
        AdFormat format;
        std::string unitId;
        Listener listener;
        bool loading = false;
        bool loaded = false;
        bool shown = false; // banners: wanted on screen
    };
    using Clock = std::chrono::steady_clock;
    struct Task {
        Clock::time_point due;
        AdId ad;
        AdEvent event;
        bool completesLoad = false;
        bool success = false;
    };

    void Post(AdId ad, AdEvent event, int delayMs = 0);
    void Run();
    void OnOverlayClosed(AdId ad, bool watchedToEnd, bool objectGone);
    void UpdateBanner();

    HouseAdsSettings m_settings;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake, m_idle;
    std::map<AdId, Ad> m_ads;
    std::vector<Task> m_tasks;
    int m_busy = 0; // tasks taken but not yet raised
    AdId m_nextId = 1;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    uint64_t m_rng;
    int m_loads = 0;
    // Main thread: what is on screen.
    AdId m_fullScreen = 0;
    Ref<GameObject> m_overlay, m_banner;
    std::atomic<bool> m_bannerWanted{false};
};

} // namespace platform
