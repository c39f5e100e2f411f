// The rewarded-video bookkeeping against a scripted advertising layer; the splash probe without pixels.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/host/HeadlessHost.h"
#include "services/IRewardedAds.h"
#include "services/SplashGoneDetector.h"
#include "services/ZuvGameManager.h"
#include "support/SceneFixture.h"

namespace {

using Zuv::ZuvGameManager;

// Plays the advertising layer by hand: flags say what the next poll will answer, counters say what
// the manager asked for. GameManagerTest installs this object as the ads interface, and Recorder
// sits on the manager's callback to note when and with what result it came. Tests change the flags
// between steps and then compare frames, counters and request fields. The last test uses the same
// fixture for the splash probe.
struct ScriptedAds final : Zuv::IRewardedAds {
    bool loaded = true, finished = false, shown = true;
    int shows = 0, resets = 0, requests = 0;
    bool IsRewardBasedVideoLoaded() override { return loaded; }
    void ShowRewardBasedVideo(bool) override { ++shows; }
    bool IsRewaredVideoFinished() override { return finished; }
    bool IsRewaredVideoShown() override { return shown; }
    void ResetRewardedVideoFlags() override { ++resets; }
    void RequestRewaredVideo() override { ++requests; }
};

struct Recorder : ZuvGameManager {
    int reports = 0, reportFrame = -1;
    bool success = false;
    void OnRewared(bool s) override {
        ++reports;
        success = s;
        reportFrame = platform::Time().frameCount;
        // Recorded first, then passed on, so the base class still does its own work on the report.
        ZuvGameManager::OnRewared(s);
    }
};

class GameManagerTest : public testsupport::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        host = std::make_unique<platform::HeadlessHost>(*engine, 0.04f); // 0.1 s is 2.5 frames
        // The interface keeps pointing at a member of this fixture, so TearDown clears it before
        // the member goes.
        Zuv::IRewardedAds::Set(&ads);
        gm = platform::GameObject::Create("GM")->AddComponent<Recorder>();
    }
    void TearDown() override {
        Zuv::IRewardedAds::Set(nullptr);
        SceneFixture::TearDown();
    }
    ScriptedAds ads;
    Recorder* gm = nullptr;
};

TEST_F(GameManagerTest, NoVideoLoadedChangesNothingButTheRequestFields) {
    EXPECT_EQ(ZuvGameManager::I, gm);
    ads.loaded = false;
    // A leftover value makes the reset to 0 visible.
    gm->m_timeSinceFinished = 3;
    EXPECT_FALSE(gm->ShowVideoAds(2, 7));
    EXPECT_FALSE(gm->IsShowingAds());
    EXPECT_EQ(gm->m_videoAdsPosition, -1);
    EXPECT_EQ(gm->m_videoAdsExtraData, -1);
    EXPECT_EQ(gm->m_timeSinceFinished, 0);
    EXPECT_EQ(ads.shows, 0);
    Zuv::IRewardedAds::Set(nullptr);
    EXPECT_FALSE(gm->ShowVideoAds(1, 1)) << "the desktop stand-in has no video";
}

TEST_F(GameManagerTest, AFinishedVideoIsReportedAtTheFirstFrameWithATenthOfASecondCounted) {
    ASSERT_TRUE(gm->ShowVideoAds(2, 7));
    EXPECT_TRUE(gm->IsShowingAds());
    EXPECT_EQ(gm->m_videoAdsPosition, 2);
    EXPECT_EQ(gm->m_videoAdsExtraData, 7);
    EXPECT_EQ(ads.shows, 1);
    Step(5);
    EXPECT_EQ(gm->m_timeSinceFinished, 0) << "stays 0 while the video plays";
    ads.finished = true;
    ads.shown = false;
    // The next frame is the first that can see the finished flag.
    const int finishSeen = platform::Time().frameCount + 1;
    Step(2); // 0.08 s counted
    EXPECT_EQ(gm->reports, 0);
    Step(1); // 0.12 s
    ASSERT_EQ(gm->reports, 1);
    // Frames finishSeen and finishSeen + 1 count 0.04 s each, 0.08 s in all; the third brings 0.12
    // s, past 0.1, and is finishSeen + 2.
    EXPECT_EQ(gm->reportFrame, finishSeen + 2);
    // With finished set but shown cleared, the result reported is false.
    EXPECT_FALSE(gm->success);
    EXPECT_FALSE(gm->IsShowingAds());
    EXPECT_EQ(gm->m_videoAdsPosition, -1);
    EXPECT_EQ(gm->m_videoAdsExtraData, -1);
    EXPECT_EQ(ads.resets, 1);
    EXPECT_EQ(ads.requests, 1) << "a new video is fetched";
    Step(10);
    EXPECT_EQ(gm->reports, 1) << "reported once";
    platform::Destroy(&gm->gameObject());
    // The static pointer is checked after a frame, once the destruction has been carried out.
    Step();
    EXPECT_EQ(ZuvGameManager::I, nullptr);
}

TEST_F(GameManagerTest, WithoutAScreenToReadTheSplashCountsAsGoneAtOnce) {
    auto* probe = platform::GameObject::Create("Probe")->AddComponent<Zuv::SplashGoneDetector>();
    int calls = 0;
    probe->onSplashScreenHidden.push_back([&] { ++calls; });
    probe->onSplashScreenHidden.push_back(nullptr); // an empty entry is skipped
    Step(3);
    // Three frames, yet one call: the callbacks are not run again once the splash counts as gone.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(probe->splashScreenHidden);
    ASSERT_TRUE(probe->tex);
    EXPECT_EQ(probe->tex->width(), 1);
}

} // namespace
