#include "services/ZuvAdsHandler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gameplay/SDGameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "platform/sdk/HouseAdsNetwork.h"
#include "platform/ui/Button.h"
#include "services/AdUnitIds.h"
#include "services/ZuvAdsNotice.h"
#include "services/ZuvGoogleAdsHandler.h"
#include "progress/ZuvRemoteCfgs.h"
#include "support/SceneFixture.h"
#include "ui/MenuServices.h"

namespace {

using platform::Log;
using platform::Time;
using Zuv::ZuvAdsEntity;
using Zuv::ZuvAdsHandler;
using Zuv::ZuvRemoteCfgs;

// A provider whose interstitial is always loaded; counts what it was asked.
class FakeProvider : public ZuvAdsEntity {
public:
    FakeProvider() { m_adsType = Ads::Google; }
    void RequestInterstitial() override { ++requests; }
    bool RequestRewardBasedVideo() override { return false; }
    bool ShowInterstitial(bool) override {
        ++shows;
        return true;
    }
    bool ShowRewardBasedVideo(bool) override { return false; }
    bool IsInterstitialLoaded() override { return loaded; }
    bool IsRewardedVideoLoaded() override { return false; }
    void OnAppPause(bool) override {}
    bool loaded = true;
    int requests = 0, shows = 0;
};

class AdsTest : public testsupport::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        idsBefore = Zuv::AdUnitIds::Current();
        Log::SetEnabled(true);
        Log::SetCapture([this](platform::LogLevel, std::string_view line) { lines.emplace_back(line); });
    }
    void TearDown() override {
        Log::SetCapture(nullptr);
        Log::SetEnabled(false);
        SceneFixture::TearDown();
        platform::AdsNetwork::Set(nullptr);
        Zuv::AdUnitIds::Current() = idsBefore;
    }

    // A house-ad network that answers at once (on its own thread).
    platform::HouseAdsNetwork& UseNetwork(float fill = 1, float rewardedSeconds = 5) {
        platform::HouseAdsSettings s;
        s.fillRate = fill;
        s.latencyMs = 0;
        s.rewardedSeconds = rewardedSeconds;
        auto n = std::make_unique<platform::HouseAdsNetwork>(s);
        auto& ref = *n;
        platform::AdsNetwork::Set(std::move(n));
        return ref;
    }

    // The facade with only the fake provider, past its first frame.
    ZuvAdsHandler& FacadeWithFake() {
        UseNetwork();
        ZuvAdsHandler& ads = *ZuvAdsHandler::Instance();
        ads.m_adsList = {&fake};
        Step();
        return ads;
    }

    // Steps the engine until the play time reaches `t` seconds.
    void StepTo(float t) {
        while (Time().time + 1e-4f < t)
            Step();
    }

    // Lets the network raise what it has due, then applies it on the next frame.
    void Settle(platform::HouseAdsNetwork& net) {
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(net.WaitIdle(std::chrono::seconds(5)));
            Step();
        }
    }

    bool Has(const std::string& line) const {
        for (auto& l : lines)
            if (l == line) return true;
        return false;
    }

    FakeProvider fake;
    Zuv::AdUnitIds idsBefore;
    std::vector<std::string> lines;
};

// The whole chain the game uses: the facade, the network provider and the house-ad network, with each
// shown ad closed as the player would, so the close's timer reset takes part.
TEST_F(AdsTest, PacingFollowsOccasionsAndSecondsOfPlay) {
    struct Event {
        float t;
        enum { Occasion, Close } kind;
        bool shown; // for occasions
    };
    struct Case {
        const char* name;
        int firstLevel, firstSeconds, freqLevels, freqSeconds;
        std::vector<Event> events;
    };
    const Case cases[] = {
        {"defaults: every occasion",
         1,
         40,
         1,
         40,
         {{1, Event::Occasion, true}, {1.5f, Event::Close, false}, {2, Event::Occasion, true}, {2.5f, Event::Close, false}}},
        {"third occasion",
         3,
         40,
         1,
         40,
         {{1, Event::Occasion, false},
          {2, Event::Occasion, false},
          {3, Event::Occasion, true},
          {3.5f, Event::Close, false},
          {4, Event::Occasion, true}}},
        // The first frame sets the timer to T + 5, so 40 s count from 5 s on.
        {"seconds before occasions",
         3,
         40,
         1,
         40,
         {{10, Event::Occasion, false}, {44, Event::Occasion, false}, {45.1f, Event::Occasion, true}}},
        // A new player with no seconds to wait: only the first five seconds hold the first one back.
        {"no seconds to wait", 3, 0, 1, 40, {{3, Event::Occasion, false}, {21, Event::Occasion, true}}},
        {"later interval by levels",
         5,
         10,
         2,
         20,
         {{1, Event::Occasion, false},
          {16, Event::Occasion, true}, // 16 - 5 >= 10
          {17, Event::Close, false},
          {22, Event::Occasion, false},  // one occasion, 22 - 17 < 20
          {23, Event::Occasion, true}}}, // two occasions
        // Counted from the show (106 + 5) the seconds would have run out at 205.
        {"close restarts the seconds",
         100,
         100,
         100,
         10,
         {{1, Event::Occasion, false},
          {106, Event::Occasion, true},
          {200, Event::Close, false},
          {205, Event::Occasion, false},
          {210, Event::Occasion, true}}},
    };
    for (const Case& c : cases) {
        ZuvRemoteCfgs::SetFirstAdLevel(c.firstLevel);
        ZuvRemoteCfgs::SetFirstAdSeconds(c.firstSeconds);
        ZuvRemoteCfgs::SetAdFequencyLevels(c.freqLevels);
        ZuvRemoteCfgs::SetAdFequencySeconds(c.freqSeconds);
        lines.clear();
        auto& net = UseNetwork();
        ZuvAdsHandler& ads = *ZuvAdsHandler::Instance();
        Settle(net);
        int shows = 0, closes = 0;
        for (const Event& e : c.events) {
            StepTo(e.t);
            Settle(net); // the reload after a show has landed
            if (e.kind == Event::Close) {
                ASSERT_TRUE(net.IsShowingFullScreen()) << c.name << " at " << e.t;
                net.CloseFullScreen(true);
                Settle(net);
                ++closes;
                EXPECT_EQ(ads.m_lastAdsTime, ZuvAdsHandler::PlayTime()) << c.name << " at " << e.t;
                continue;
            }
            ASSERT_TRUE(ads.IsInterstitialLoaded()) << c.name << " at " << e.t;
            EXPECT_EQ(ads.ShowInterstitial(true, false), e.shown) << c.name << " at " << e.t;
            shows += e.shown;
        }
        Settle(net);
        auto count = [this](const std::string& line) { return int(std::count(lines.begin(), lines.end(), line)); };
        EXPECT_EQ(count("HandleInterstitialOpened event received"), shows) << c.name;
        EXPECT_EQ(count("HandleInterstitialClosed event received"), closes) << c.name;
        // A fresh process for the next case.
        TearDown();
        SetUp();
    }
}

TEST_F(AdsTest, OccasionRulesAroundTheShow) {
    ZuvAdsHandler& ads = FacadeWithFake();
    // Skipped occasion: not counted, flag cleared; the next one shows.
    ZuvRemoteCfgs::SetAdFequencyLevels(1);
    ads.IgnoreInterstitial = true;
    EXPECT_FALSE(ads.ShowInterstitial(true, false));
    EXPECT_FALSE(ads.IgnoreInterstitial);
    EXPECT_EQ(ads.m_adFequencyLevel, 0);
    EXPECT_TRUE(ads.ShowInterstitial(true, false));
    EXPECT_EQ(ads.m_adFequencyLevel, 0);
    EXPECT_TRUE(ads.m_firstAdShown);
    // Nothing loaded, must show, no new request: false and nothing asked.
    fake.loaded = false;
    const int before = fake.requests;
    EXPECT_FALSE(ads.ShowInterstitial(false, true));
    EXPECT_EQ(fake.requests, before);
    // Due but not loaded: counted, and a new one is requested when asked to.
    EXPECT_FALSE(ads.ShowInterstitial(true, false));
    EXPECT_EQ(fake.requests, before + 1);
    EXPECT_EQ(ads.m_adFequencyLevel, 2);
    // The log line of the timer runs the two numbers together.
    ZuvRemoteCfgs::SetAdFequencySeconds(40);
    ads.ResetTimer(5);
    EXPECT_TRUE(Has("ResetICount 405"));
}

TEST_F(AdsTest, NetworkEventsChangeNothingUntilTheNextFrame) {
    auto& net = UseNetwork();
    ZuvAdsHandler& ads = *ZuvAdsHandler::Instance();
    Settle(net); // first frame: requests; their loads land
    ASSERT_TRUE(ads.IsInterstitialLoaded());
    ASSERT_TRUE(ads.IsRewardBasedVideoLoaded());

    // A component that, inside one Update, shows the interstitial, waits for the network thread to raise
    // its open event and looks again: the same frame sees no change.
    struct Probe : platform::Component {
        platform::HouseAdsNetwork* net = nullptr;
        ZuvAdsHandler* ads = nullptr;
        bool done = false;
        Zuv::AdStatus seenBefore{}, seenAfter{};
        void Update() override {
            if (done) return;
            done = true;
            ads->ShowInterstitial(true, false); // as the game calls it: shown, then a new one requested
            auto& slot = *Zuv::ZuvGoogleAdsHandler::Instance()->m_interstitials[0];
            seenBefore = slot.m_interstitialStatus;
            net->WaitIdle(std::chrono::seconds(5));
            seenAfter = slot.m_interstitialStatus;
        }
    };
    auto* probe = platform::GameObject::Create("Probe")->AddComponent<Probe>();
    probe->net = &net;
    probe->ads = &ads;
    Step();
    ASSERT_TRUE(probe->done);
    // The slot already waits for the next ad; the one on screen is still heard.
    EXPECT_EQ(probe->seenBefore, Zuv::AdStatus::Requesting);
    EXPECT_EQ(probe->seenAfter, Zuv::AdStatus::Requesting) << "an event landed mid-frame";
    EXPECT_TRUE(net.IsShowingFullScreen());
    EXPECT_FALSE(Has("HandleInterstitialOpened event received"));
    Step();
    EXPECT_EQ(Zuv::ZuvGoogleAdsHandler::Instance()->m_interstitials[0]->m_interstitialStatus,
              Zuv::AdStatus::Loaded);
    EXPECT_TRUE(Has("HandleInterstitialOpened event received"));

    // The close button ends it; the closed event restarts the pacing timer from now.
    lines.clear();
    platform::GameObject* close = engine->Find("AdCloseButton");
    ASSERT_NE(close, nullptr);
    close->GetComponent<platform::Button>()->onClick().Invoke();
    Settle(net);
    EXPECT_FALSE(net.IsShowingFullScreen());
    EXPECT_TRUE(Has("HandleInterstitialClosed event received"));
    EXPECT_EQ(ads.m_lastAdsTime, ZuvAdsHandler::PlayTime());
}

TEST_F(AdsTest, RewardedVideoCountsOnlyWhenWatchedToTheEnd) {
    auto& net = UseNetwork(1, 2);
    ZuvAdsHandler& ads = *ZuvAdsHandler::Instance();
    Settle(net);
    for (bool watched : {false, true}) {
        ASSERT_TRUE(ads.IsRewardBasedVideoLoaded()) << watched;
        ads.ShowRewardBasedVideo(false);
        EXPECT_EQ(ads.m_videoResult, Zuv::VIDEO_AD_STATUS::WAITTING);
        Settle(net);
        EXPECT_FALSE(ads.IsRewaredVideoFinished());
        if (watched) {
            platform::GameObject* close = engine->Find("AdCloseButton");
            EXPECT_EQ(close, nullptr) << "closable before the countdown";
            while (Time().unscaledTime < 100 && !engine->Find("AdCloseButton"))
                Step();
            engine->Find("AdCloseButton")->GetComponent<platform::Button>()->onClick().Invoke();
        } else {
            net.CloseFullScreen(false); // the back key, before the end
        }
        Settle(net);
        EXPECT_TRUE(ads.IsRewaredVideoFinished()) << watched;
        EXPECT_EQ(ads.IsRewaredVideoShown(), watched);
        ads.ResetRewardedVideoFlags();
        ads.RequestRewaredVideo();
        Settle(net);
    }
}

TEST_F(AdsTest, GameManagerReportsTheVideoAfterATenthOfASecond) {
    auto& net = UseNetwork(1, 0);
    ZuvAdsHandler::Instance();
    Settle(net);
    auto* gm = platform::GameObject::Create("GameManager")->AddComponent<Snake::SDGameManager>();
    ASSERT_TRUE(gm->ShowVideoAds(Snake::SDGameManager::VideoPlace::FreeCoins, 7));
    EXPECT_EQ(gm->m_videoAdsExtraData, 7);
    Settle(net);
    net.CloseFullScreen(true);
    ASSERT_TRUE(net.WaitIdle(std::chrono::seconds(5)));
    Step(); // finish seen
    EXPECT_TRUE(gm->IsShowingAds());
    Step(6); // 0.1 s
    EXPECT_FALSE(gm->IsShowingAds());
    EXPECT_EQ(gm->m_videoAdsExtraData, -1);
}

TEST_F(AdsTest, NoVideoTellsThePlayer) {
    UseNetwork(0); // nothing fills
    ZuvAdsHandler::Instance();
    Step(3);
    auto* gm = platform::GameObject::Create("GameManager")->AddComponent<Snake::SDGameManager>();
    // Without a notice page of the menus, our own notice shows.
    EXPECT_FALSE(gm->ShowVideoAds(Snake::SDGameManager::VideoPlace::Revive, 0));
    EXPECT_TRUE(Zuv::ZuvAdsNotice::IsShown());
    engine->Find("NoticeButton")->GetComponent<platform::Button>()->onClick().Invoke();
    EXPECT_FALSE(Zuv::ZuvAdsNotice::IsShown());
    std::string text, button;
    Zuv::MenuServices::hooks().showTextNotice = [&](const std::string& t, const std::string& b) {
        text = t;
        button = b;
    };
    EXPECT_FALSE(gm->ShowVideoAds(Snake::SDGameManager::VideoPlace::Revive, 0));
    EXPECT_EQ(text, "ADS NOT AVAILABLE!");
    EXPECT_EQ(button, "OK");
    EXPECT_FALSE(Zuv::ZuvAdsNotice::IsShown());
    EXPECT_FALSE(gm->IsShowingAds());
}

TEST_F(AdsTest, BannerStripFollowsTheUnitIdAndTheLoad) {
    for (const char* unit : {"ca-app-pub-7731924560218473/1000000001", "unused", ""}) {
        Zuv::AdUnitIds::Current().banner = unit;
        auto& net = UseNetwork();
        ZuvAdsHandler& ads = *ZuvAdsHandler::Instance();
        // Home's hook, before the banner has loaded: the strip waits for the load.
        ASSERT_TRUE(Zuv::MenuServices::hooks().showBanner);
        Zuv::MenuServices::hooks().showBanner();
        Settle(net);
        const bool enabled = !Zuv::AdUnitIds::Disabled(unit);
        EXPECT_EQ(Zuv::ZuvGoogleAdsHandler::Instance()->m_noBanner, !enabled) << unit;
        EXPECT_EQ(engine->Find("BannerStrip") != nullptr, enabled) << unit;
        if (enabled) {
            ads.HideBanner();
            Step();
            EXPECT_EQ(engine->Find("BannerStrip"), nullptr);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(AdsTest, UnfilledRequestsStayUnloadedAndSaySo) {
    struct Case {
        float fill;
        bool offline;
        std::string why;
    };
    for (const Case& c : {Case{0, false, "No fill"}, Case{1, true, "No network connection"}}) {
        platform::Device::Get().SetOffline(c.offline);
        auto& net = UseNetwork(c.fill);
        ZuvAdsHandler& ads = *ZuvAdsHandler::Instance();
        Settle(net);
        platform::Device::Get().SetOffline(false);
        EXPECT_FALSE(ads.IsInterstitialLoaded()) << c.why;
        EXPECT_FALSE(ads.IsRewardBasedVideoLoaded()) << c.why;
        EXPECT_TRUE(Has("HandleInterstitialFailedToLoad event received with message: " + c.why));
        EXPECT_TRUE(Has("HandleRewardedAdFailedToLoad event received with message: " + c.why));
        EXPECT_TRUE(Has("HandleFailedToReceiveAd event received with message: " + c.why));
        EXPECT_FALSE(ads.ShowInterstitial(false, true));
        EXPECT_FALSE(net.IsShowingFullScreen());
        TearDown();
        SetUp();
    }
}

} // namespace
