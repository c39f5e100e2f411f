/*
 * Requests and shows ads through AdsNetwork and turns the network's events into AdStatus values.
 * Each ad made by CreateAd gets a callback that records its events in the mutex-guarded mailbox;
 * the pump then calls ApplyEvents, which routes them by target to the banner, the rewarded ad or
 * an interstitial slot. Rewarded events are also passed on through m_OnVideoResult. Instance
 * creates the handler and makes sure the current engine has a pump, which the events need in order
 * to be applied.
 */
#include "services/ZuvGoogleAdsHandler.h"

#include "foundation/Singleton.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "services/AdUnitIds.h"

namespace Zuv {

using platform::AdEventType;
using platform::AdFormat;
using platform::AdsNetwork;
using platform::Log;

namespace {

// The handler's destructor still calls AdsNetwork to destroy its ads, so the network has to
// outlive the pointer held here.
std::unique_ptr<ZuvGoogleAdsHandler>& Slot() {
    AdsNetwork::Get(); // made first, so it is destroyed after the provider at exit
    static std::unique_ptr<ZuvGoogleAdsHandler> p;
    return p;
}

// Applies the provider's mailbox from the frame loop, before Update.
class AdsEventPump : public platform::EngineSystem {
public:
    void PreUpdate() override {
        // Asks for an existing handler, because Instance would create one and start loading ads
        // just by running a frame.
        if (auto* p = ZuvGoogleAdsHandler::InstanceIfExists()) p->ApplyEvents();
    }
};

// Instance calls this each time, not just on creation, so a handler made before there was an
// engine, or kept while the engine was replaced, still gets a pump in the current one.
void EnsurePump() {
    if (auto* engine = platform::Engine::CurrentOrNull())
        if (!engine->GetSystem<AdsEventPump>()) engine->AddSystem(std::make_unique<AdsEventPump>());
}

} // namespace

const char* AdStatusName(AdStatus s) {
    switch (s) {
    case AdStatus::Invalid:
        return "Invalid";
    case AdStatus::Requesting:
        return "Requesting";
    case AdStatus::Loaded:
        return "Loaded";
    case AdStatus::FailedToLoad:
        return "FailedToLoad";
    case AdStatus::Opened:
        return "Opened";
    case AdStatus::Started:
        return "Started";
    case AdStatus::Closed:
        return "Closed";
    case AdStatus::Shown:
        return "Shown";
    case AdStatus::LeavingApplication:
        return "LeavingApplication";
    }
    return "?";
}

ZuvGoogleAdsHandler* ZuvGoogleAdsHandler::Instance() {
    auto& p = Slot();
    if (!p) {
        // A static initialiser runs once per process, so the reset hook is registered once even
        // when ResetInstance is followed by a new Instance.
        static const bool registered = (RegisterSingletonReset(&ZuvGoogleAdsHandler::ResetInstance), true);
        (void)registered;
        p = std::make_unique<ZuvGoogleAdsHandler>();
    }
    EnsurePump();
    return p.get();
}

ZuvGoogleAdsHandler* ZuvGoogleAdsHandler::InstanceIfExists() {
    return Slot().get();
}

void ZuvGoogleAdsHandler::ResetInstance() {
    Slot().reset();
}

platform::AdRequest ZuvGoogleAdsHandler::CreateAdRequest() {
    const AdUnitIds& ids = AdUnitIds::Current();
    return platform::AdRequest{{ids.testDevice1, ids.testDevice2}};
}

// Refuses while a request is under way, so that a second load is not started on top of it. Loaded
// passes this test, which is why RequestRewardBasedVideo checks for a loaded ad itself.
bool ZuvGoogleAdsHandler::ShouldGetNewAd(AdStatus nStatus) {
    Log::Info(AdStatusName(nStatus));
    return nStatus != AdStatus::Requesting;
}

ZuvGoogleAdsHandler::ZuvGoogleAdsHandler() {
    m_adsType = Ads::Google;
    const AdUnitIds& ids = AdUnitIds::Current();
    // The order of the slots is their priority: ShowInterstitial tries them from the front.
    m_interstitials.push_back(std::make_unique<GGInterstitialAd>(*this, ids.interstitial));
    m_interstitials.push_back(std::make_unique<GGInterstitialAd>(*this, ""));
    m_interstitials.push_back(std::make_unique<GGInterstitialAd>(*this, ""));
    // "unused" keeps the slot, which then never loads.
    if (AdUnitIds::Disabled(ids.interstitial)) m_interstitials[0]->m_adUnitID.clear();
    // Comes before RequestBanner, which creates and loads an ad at once.
    AdsNetwork::Get().Initialize(ids.appId);
    RequestBanner();
    // m_banner is still 0 here when the banner's unit is disabled.
    if (m_banner) AdsNetwork::Get().Hide(m_banner); // loads hidden; shown by ShowBanner
}

// The slots go first, while the handler they were constructed with is still whole. The mailbox
// goes with the members afterwards, and an event raised after that is dropped by the callback.
ZuvGoogleAdsHandler::~ZuvGoogleAdsHandler() {
    m_interstitials.clear();
    DestroyBanner();
    if (m_rewardedAd) AdsNetwork::Get().Destroy(m_rewardedAd);
}

// The callback must know the ad's id, but Create returns that id after the callback has been
// built, so both share a box that is filled in afterwards. The callback holds the mailbox weakly
// and can therefore outlive the handler: once the handler is gone, lock() gives null and nothing
// is recorded.
AdsNetwork::AdId ZuvGoogleAdsHandler::CreateAd(AdFormat format, const std::string& unitId, int target) {
    auto box = std::make_shared<AdsNetwork::AdId>(0);
    std::weak_ptr<Mailbox> mailbox = m_mailbox;
    const AdsNetwork::AdId id =
        AdsNetwork::Get().Create(format, unitId, [mailbox, box, target](const platform::AdEvent& e) {
            // The network's thread: record only.
            if (auto m = mailbox.lock()) {
                std::lock_guard lock(m->mutex);
                m->items.push_back({target, *box, e});
            }
        });
    *box = id; // before any load, so before any event
    return id;
}

// Swapping keeps the lock short, so the network's thread does not wait while handlers run, and
// events recorded meanwhile are left for the next call. m_applying is empty at the swap, so the
// mailbox gets back an empty vector whose storage is reused.
void ZuvGoogleAdsHandler::ApplyEvents() {
    {
        std::lock_guard lock(m_mailbox->mutex);
        if (m_mailbox->items.empty()) return;
        m_applying.swap(m_mailbox->items);
    }
    for (const auto& item : m_applying) {
        if (item.target == TARGET_BANNER) {
            // Late events of a banner that has since been destroyed carry its old id; without this
            // test they would overwrite the status of its replacement.
            if (item.ad == m_banner) HandleBannerEvent(item.event);
        } else if (item.target == TARGET_REWARDED) {
            // A shown rewarded ad is forgotten at once, but its events still count.
            HandleRewardedEvent(item.event);
        } else if (item.target >= 0 && size_t(item.target) < m_interstitials.size()) {
            m_interstitials[size_t(item.target)]->HandleEvent(item.ad, item.event);
        }
    }
    m_applying.clear();
}

// ---- interstitials ----

void ZuvGoogleAdsHandler::RequestInterstitial() {
    if (m_noInterstitial) return;
    for (auto& slot : m_interstitials)
        slot->RequestNewAd();
}

// Shows at most one ad: the first slot that is loaded and whose own show succeeds. With
// bRequestNew, RequestInterstitial then runs for all slots, whether or not an ad was shown.
bool ZuvGoogleAdsHandler::ShowInterstitial(bool bRequestNew) {
    bool shown = false;
    for (auto& slot : m_interstitials) {
        if (slot->IsInterstitialLoaded() && slot->ShowInterstitial(bRequestNew)) {
            shown = true;
            break;
        }
    }
    if (bRequestNew) RequestInterstitial();
    return shown;
}

bool ZuvGoogleAdsHandler::IsInterstitialLoaded() {
    for (auto& slot : m_interstitials)
        if (slot->IsInterstitialLoaded()) return true;
    return false;
}

// ---- banner ----

void ZuvGoogleAdsHandler::RequestBanner() {
    if (m_noBanner) return;
    const std::string& unit = AdUnitIds::Current().banner;
    if (AdUnitIds::Disabled(unit)) {
        // Latched, so later RequestBanner and ShowBanner calls return at once.
        m_noBanner = true;
        return;
    }
    DestroyBanner();
    m_banner = CreateAd(AdFormat::Banner, unit, TARGET_BANNER);
    AdsNetwork::Get().Load(m_banner, CreateAdRequest());
    // Setting this after Load is fine because the answer waits in the mailbox until ApplyEvents: a
    // quick Loaded cannot be overwritten by Requesting. The rewarded request relies on the same.
    m_bannerStatus = AdStatus::Requesting;
    Log::Info("RequestBanner " + unit);
}

void ZuvGoogleAdsHandler::ShowBanner() {
    if (m_noBanner || !m_banner) return;
    AdsNetwork::Get().Show(m_banner); // the network keeps it at the bottom
}

void ZuvGoogleAdsHandler::HideBanner() {
    if (m_banner) AdsNetwork::Get().Hide(m_banner);
}

// Zeroing the id makes a repeated call, or a ShowBanner or HideBanner after it, do nothing.
void ZuvGoogleAdsHandler::DestroyBanner() {
    if (m_banner) AdsNetwork::Get().Destroy(m_banner);
    m_banner = 0;
}

void ZuvGoogleAdsHandler::HandleBannerEvent(const platform::AdEvent& e) {
    switch (e.type) {
    case AdEventType::Loaded:
        Log::Info("HandleAdLoaded event received");
        m_bannerStatus = AdStatus::Loaded;
        break;
    case AdEventType::FailedToLoad:
        Log::Info("HandleFailedToReceiveAd event received with message: " + e.message);
        m_bannerStatus = AdStatus::FailedToLoad;
        break;
    case AdEventType::Opened:
        Log::Info("HandleAdOpened event received");
        m_bannerStatus = AdStatus::Opened;
        break;
    case AdEventType::Closed:
        Log::Info("HandleAdClosed event received");
        m_bannerStatus = AdStatus::Closed;
        break;
    case AdEventType::LeftApplication:
        Log::Info("HandleAdLeftApplication event received");
        m_bannerStatus = AdStatus::LeavingApplication;
        break;
    default:
        break;
    }
}

// ---- rewarded video ----

bool ZuvGoogleAdsHandler::RequestRewardBasedVideo() {
    if (m_noVideoAds) return false;
    // True is returned only when a new request starts. An ad that is loaded or still loading is
    // kept. After FailedToLoad the id is still set but both tests pass, so the failed ad is
    // destroyed below and a fresh one is created.
    if ((m_rewardedAd && IsRewardedVideoLoaded()) || !ShouldGetNewAd(m_videoStatus)) return false;
    const std::string& unit = AdUnitIds::Current().rewarded;
    if (AdUnitIds::Disabled(unit)) {
        m_noVideoAds = true;
        return false;
    }
    auto& network = AdsNetwork::Get();
    if (m_rewardedAd) network.Destroy(m_rewardedAd);
    m_rewardedAd = CreateAd(AdFormat::Rewarded, unit, TARGET_REWARDED);
    Log::Info("RequestRewardBasedVideo " + unit);
    network.Load(m_rewardedAd, CreateAdRequest());
    m_videoStatus = AdStatus::Requesting;
    return true;
}

bool ZuvGoogleAdsHandler::ShowRewardBasedVideo(bool bRequestNew) {
    if (!m_rewardedAd) return false;
    if (IsRewardedVideoLoaded()) {
        AdsNetwork::Get().Show(m_rewardedAd);
        // With the id at 0, IsRewardedVideoLoaded is false and a second show is refused. It is
        // also why ApplyEvents does not compare ids for rewarded events: a comparison with 0 would
        // lose the reward and the close.
        m_rewardedAd =
            0; // the shown ad is dropped; its events still arrive; the next request makes a new one
        m_videoStatus = AdStatus::Shown;
        Log::Info("Finished Reward based video");
        return true;
    }
    if (bRequestNew && ShouldGetNewAd(m_videoStatus)) RequestRewardBasedVideo();
    Log::Info("Reward based video ad is not ready yet");
    Log::Info("Finished Reward based video");
    return false;
}

bool ZuvGoogleAdsHandler::IsRewardedVideoLoaded() {
    return m_rewardedAd && m_videoStatus == AdStatus::Loaded;
}

// A watched video reports twice: Rewarded gives (true, false) and Closed gives (false, true). The
// closing call says success = false even after a reward, so the receiver has to remember the
// earlier one. A video closed without a reward gives just (false, true).
void ZuvGoogleAdsHandler::HandleRewardedEvent(const platform::AdEvent& e) {
    auto result = [this](bool success, bool finished) {
        if (m_OnVideoResult) m_OnVideoResult(success, finished);
    };
    switch (e.type) {
    case AdEventType::Loaded:
        Log::Info("HandleRewardedAdLoaded event received");
        m_videoStatus = AdStatus::Loaded;
        break;
    case AdEventType::FailedToLoad:
        Log::Info("HandleRewardedAdFailedToLoad event received with message: " + e.message);
        m_videoStatus = AdStatus::FailedToLoad;
        break;
    case AdEventType::Opened:
        Log::Info("HandleRewardedAdOpening event received");
        m_videoStatus = AdStatus::Opened;
        break;
    case AdEventType::FailedToShow:
        Log::Info("HandleRewardedAdFailedToShow event received with message: " + e.message);
        // A failed show counts as finished, so a caller waiting for the end does not depend on a
        // Closed event.
        m_videoStatus = AdStatus::Closed;
        result(false, true);
        break;
    case AdEventType::Rewarded:
        Log::Info("HandleRewardedAdRewarded event received for " + std::to_string(e.rewardAmount) + " " +
                  e.rewardType);
        m_videoStatus = AdStatus::Shown;
        result(true, false);
        break;
    case AdEventType::Closed:
        Log::Info("HandleRewardedAdClosed event received");
        m_videoStatus = AdStatus::Closed;
        result(false, true);
        break;
    default:
        break;
    }
}

} // namespace Zuv
