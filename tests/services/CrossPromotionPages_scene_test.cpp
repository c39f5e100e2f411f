// The promotion pages in the menu system: the full-screen page's countdown and turns past installed apps,
// its store and close buttons, the corner banner with and without apps, and installation checks that fail.
#include <gtest/gtest.h>

#include <stdexcept>

#include "foundation/Singleton.h"
#include "foundation/ZuvHelper.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/sdk/HouseAdsNetwork.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/video/VideoPlayer.h"
#include "services/UIZuvCrossPromotion.h"
#include "services/UIZuvCrossPromotionBanner.h"
#include "services/ZuvCrossPromotionHandler.h"
#include "services/ZuvStreamVideo.h"
#include "support/SceneFixture.h"
#include "support/TestClips.h"
#include "services/MenuSystem.h"
#include "ui/UIHandler.h"

using namespace platform;
using namespace Zuv;

namespace {

// Drives the full-screen promotion page and the corner banner in a running scene, with apps put
// straight into the handler instead of downloaded. SetUp makes a clip, creates the menu system
// that the page instances come from and keeps the handler; GiveApps then marks the list as
// finished and adds apps that share the clip. Tests press buttons found by object name and read
// the result from the pages and from the URLs the Device has opened. Which apps count as installed
// is set on the Device before a page is asked to show.
class PagesTest : public testsupport::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        ASSERT_TRUE(testsupport::MakeClip(clip, testsupport::FlatFrames({{30, 30, 220}}), 10));
        // The tests take the page through its static instance right after SetUp, so the menu
        // system has to exist by then.
        MenuSystem::EnsureCreated();
        handler = ZuvCrossPromotionHandler::Instance(); // its list download fails at once on the closed port
        Step();
    }
    void GiveApps(std::initializer_list<const char*> names) {
        // No list arrives in these tests, so the flag is set by hand. Name "b" gets the package id
        // "com.zuv.b", which is what SetInstalledApps has to name.
        handler->m_finished = true;
        for (const char* n : names)
            handler->m_apps.push_back(std::make_shared<AppInfo>(n, std::string("com.zuv.") + n, clip));
    }
    static Button& ButtonOf(UIPage& page, const std::string& name) {
        // Empty button slots are passed over. A name that is not found throws, which fails the
        // test instead of handing back a bad reference.
        for (auto& b : page.m_buttons)
            if (b && b->gameObject().name() == name) return *b;
        throw std::runtime_error("no button " + name);
    }
    std::string clip = dataDir.File("blue.mp4");
    ZuvCrossPromotionHandler* handler = nullptr;
};

TEST_F(PagesTest, FullScreenPageShowsOnTheTenthCallThenEveryFifthPassingInstalledApps) {
    GiveApps({"a", "b", "c"});
    Device::Get().SetInstalledApps({"com.zuv.b"});
    UIZuvCrossPromotion* page = UIZuvCrossPromotion::instance;
    ASSERT_NE(page, nullptr);
    std::vector<int> shownAt;
    std::vector<std::string> shown;
    for (int call = 1; call <= 16; ++call)
        if (page->ShowCrossPromotion()) {
            shownAt.push_back(call);
            shown.push_back(page->m_showingApp->m_name);
        }
    // a on the 10th call; b is installed on the 15th, which spends its turn; c on the 16th.
    EXPECT_EQ(shownAt, (std::vector<int>{10, 16}));
    EXPECT_EQ(shown, (std::vector<std::string>{"a", "c"}));
    EXPECT_TRUE(page->IsEnabled());
    // The check on the 15th call is remembered on the entry itself; a and c are not installed, so
    // the handler as a whole still has something to show.
    EXPECT_TRUE(handler->m_apps[1]->m_installed);
    EXPECT_FALSE(handler->IsAllAppInstalled());
}

TEST_F(PagesTest, FullScreenPagePlaysTheAppVideoAndItsButtonsOpenTheStoreOrClose) {
    GiveApps({"ballz"});
    UIZuvCrossPromotion* page = UIZuvCrossPromotion::instance;
    // OpenNow shows the page without the countdown that ShowCrossPromotion keeps.
    ASSERT_TRUE(page->OpenNow());
    Step(30);
    ASSERT_TRUE(page->m_video->m_videoPlayer);
    EXPECT_EQ(page->m_video->m_videoPlayer->url, clip);

    page->OnButtonClicked(ButtonOf(*page, "DownloadButton"));
    // back() on an empty list is undefined, so this has to stop the test first.
    ASSERT_FALSE(Device::Get().openedUrls().empty());
    EXPECT_EQ(Device::Get().openedUrls().back(),
              "https://play.google.com/store/apps/details?id=com.zuv.ballz");
    EXPECT_FALSE(page->IsEnabled());
    EXPECT_FALSE(page->gameObject().activeSelf()); // hidden at once

    // Either way of closing must leave the list of opened URLs at the length it had before the
    // press.
    for (const char* close : {"ExitButton", "DarkPanel"}) {
        ASSERT_TRUE(page->OpenNow());
        const size_t opened = Device::Get().openedUrls().size();
        page->OnButtonClicked(ButtonOf(*page, close));
        EXPECT_FALSE(page->IsEnabled()) << close;
        EXPECT_EQ(Device::Get().openedUrls().size(), opened) << close;
    }
    // One press on the download button and one on each of the two closing controls.
    EXPECT_EQ(UIHandler::I()->clickSoundsPlayed(), 3);
}

TEST_F(PagesTest, BannerWithoutAppsHidesTheFrameAndOpensTheMakersListing) {
    handler->m_finished = true;
    ASSERT_TRUE(UIZuvCrossPromotionBanner::ShowCrossPromotion(UIZuvCrossPromotionBanner::BR, {0, 0}));
    UIZuvCrossPromotionBanner* banner = UIZuvCrossPromotionBanner::instance;
    EXPECT_TRUE(banner->IsShowing());
    // With no app to show, the banner itself is up and just its video frame is hidden.
    EXPECT_FALSE(banner->m_videoPlayer->m_frameImage->gameObject().activeSelf());
    EXPECT_EQ(banner->m_videoHolder->transform().parent()->gameObject().name(), "BRMarker");
    banner->OnButtonClicked(ButtonOf(*banner, "CrossPomotionButton"));
    // Copied before MoreGames runs, because that call adds its own URL, which then serves as the
    // expected value.
    const std::string opened = Device::Get().openedUrls().back();
    ZuvHelper::MoreGames(); // the maker's listing, whatever the build says it is
    EXPECT_EQ(opened, Device::Get().openedUrls().back());
    EXPECT_TRUE(banner->IsShowing()); // the banner stays open
    UIZuvCrossPromotionBanner::HideCrossPromotion();
    EXPECT_FALSE(banner->IsShowing());
}

TEST_F(PagesTest, BannerShowsAppsInTurnAndSkipsInstalledOnes) {
    GiveApps({"a", "b", "c"});
    Device::Get().SetInstalledApps({"com.zuv.a"});
    ASSERT_TRUE(UIZuvCrossPromotionBanner::ShowCrossPromotion(UIZuvCrossPromotionBanner::TL, {10, -10}));
    UIZuvCrossPromotionBanner* banner = UIZuvCrossPromotionBanner::instance;
    EXPECT_EQ(banner->m_showingApp->m_name, "b");
    EXPECT_TRUE(banner->m_videoPlayer->m_frameImage->gameObject().activeSelf());
    std::vector<std::string> next;
    for (int i = 0; i < 3; ++i) {
        banner->OnButtonClicked(ButtonOf(*banner, "CrossPomotionButton"));
        next.push_back(banner->m_showingApp->m_name);
    }
    // A press opens the store for the app on show and then moves on. From b the first press opens
    // b and shows c, the second opens c and passes installed a to show b, the third opens b and
    // shows c, so the last URL is b's.
    EXPECT_EQ(next, (std::vector<std::string>{"c", "b", "c"}));
    EXPECT_EQ(Device::Get().openedUrls().back(), "https://play.google.com/store/apps/details?id=com.zuv.b");
}

TEST_F(PagesTest, AnInstallationCheckThatThrowsCountsAsNotInstalled) {
    // Stands in for a platform whose package query fails; the handler has to catch the exception
    // and answer false.
    struct Throwing : Device {
        bool IsAppInstalled(const std::string&) const override {
            throw std::runtime_error("no package manager");
        }
    };
    Device::Set(std::make_unique<Throwing>());
    std::vector<std::string> lines;
    Log::SetEnabled(true);
    Log::SetCapture([&](LogLevel, std::string_view l) { lines.emplace_back(l); });
    const bool installed = ZuvCrossPromotionHandler::IsAppInstalled("com.zuv.x");
    // The capture writes to a local vector, so it is taken off before that vector goes out of
    // scope.
    Log::SetCapture(nullptr);
    Log::SetEnabled(false);
    EXPECT_FALSE(installed);
    EXPECT_EQ(lines, (std::vector<std::string>{" ********LaunchOtherApp ", "exceptionno package manager"}));
}

TEST(CrossPromotionLinks, StoreLinksEscapeThePackageId) {
    EXPECT_EQ(ZuvCrossPromotionHandler::GetStoreLink("com.zuv.ballz"),
              "https://play.google.com/store/apps/details?id=com.zuv.ballz");
    // Left as they are, & and = would start another query parameter. They become %26 and %3D, the
    // space becomes %20, and dots stay.
    EXPECT_EQ(ZuvCrossPromotionHandler::GetStoreLink("a&b=c d"),
              "https://play.google.com/store/apps/details?id=a%26b%3Dc%20d");
}

} // namespace
