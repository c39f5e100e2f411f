// The built menu system: home over the level, settings switches, leaderboards, taps vs. gameplay.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/device/Device.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasSystem.h"
#include "platform/ui/Label.h"
#include "scenes/IngameSceneServices.h"
#include "progress/ZuvGPGSHandler.h"
#include "support/SceneFixture.h"
#include "ui/MenuServices.h"
#include "ui/RadiusRaycaster.h"
#include "services/MenuSystem.h"
#include "ui/UIHandler.h"
#include "ui/UIHome.h"
#include "ui/UILeaderboard.h"
#include "ui/UISettings.h"
#include "ui/ZuvEventSysHandler.h"

using namespace platform;
using namespace Zuv;

namespace {

// Starts each test on the home page at 540 by 960, the size that the fixed tap positions below
// rely on.
class MenuScene : public testsupport::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        Screen::SetSize(540, 960);
        ui = MenuSystem::EnsureCreated();
        Step();
        // Every page is hidden first so that home is opened from a known state, and the 60 frames
        // let its opening finish.
        ui->HideAllMenus();
        ui->GotoMenu<UIHome>();
        Step(60);
    }
    void TearDown() override { SceneFixture::TearDown(); }
    // Searches the pages in menu order and takes the first match, so a path has to be unique among
    // them. If none has it, the failure is recorded and the test goes on with a default position.
    Vector2 CentreOf(const char* path) {
        for (UIPage* p : ui->menus())
            if (Transform* t = p->transform().Find(path)) return t->gameObject().GetComponent<RectTransform>()->worldRect().center();
        ADD_FAILURE() << path;
        return {};
    }
    // Press and release fall on separate frames, because a frame has to see the button held before
    // it can see it let go.
    void Tap(Vector2 at) {
        host->input().Press(at);
        Step();
        host->input().Release();
        Step();
    }
    UIHandler* ui = nullptr;
};

} // namespace

TEST_F(MenuScene, OneMenuSystemWithHomeShownAndResetAndRateHidden) {
    EXPECT_EQ(MenuSystem::EnsureCreated(), ui);
    EXPECT_TRUE(ui->IsCurrMenu(typeid(UIHome)));
    auto* home = ui->GetMenu<UIHome>();
    EXPECT_FALSE(home->m_resetButton->activeSelf());
    EXPECT_FALSE(home->m_rateButton->activeSelf());
    EXPECT_FALSE(ui->HaveModalNode()) << "home lets taps through to the run";
    UIDrawList list;
    // Builds the draw list without a renderer, at the same size as the screen set up above.
    CanvasSystem::Get()->BuildUIDrawList(list, 540, 960);
    EXPECT_GT(list.commands.size(), 1u);
}

TEST_F(MenuScene, SettingsOpensOverHomeAndTheBackdropClosesItAtOnce) {
    Tap(CentreOf("Buttons/SettingsButton"));
    auto* settings = ui->GetMenu<UISettings>();
    EXPECT_TRUE(settings->IsEnabled());
    EXPECT_TRUE(ui->HaveModalNode());
    EXPECT_TRUE(ui->IsCurrMenu(typeid(UIHome))) << "not pushed on the stack";
    EXPECT_GT(ui->clickSoundsPlayed(), 0);
    // Settings gets time to finish opening before the backdrop is tapped.
    Step(60);
    Tap({20, 20}); // the dark backdrop, away from the panel
    // Checked right after the tap's two frames, which is too soon for a fade to have ended.
    EXPECT_FALSE(settings->gameObject().activeSelf()) << "closed without a fade";
    EXPECT_FALSE(ui->HaveModalNode());
    // Home must take taps again once the page above it is gone.
    EXPECT_TRUE(ui->GetMenu<UIHome>()->raycaster()->enabled());
}

TEST_F(MenuScene, SwitchesPersistVibrateOnceAndPauseAudio) {
    ui->GetMenu<UISettings>()->Enable(true);
    Step(60);
    // Starts at neither 0 nor 1, so a hook that was never called cannot pass for either state.
    int paused = -1;
    MenuServices::hooks().setAudioPaused = [&](bool p) { paused = p; };
    auto* settings = ui->GetMenu<UISettings>();
    EXPECT_FALSE(settings->m_vibrateOffIcon->activeSelf());
    Tap(CentreOf("Panel/VibrateButton"));
    EXPECT_FALSE(MenuServices::IsVibrateOn());
    EXPECT_TRUE(settings->m_vibrateOffIcon->activeSelf());
    EXPECT_EQ(Device::Get().vibrateCount(), 0) << "turning off does not vibrate";
    Tap(CentreOf("Panel/VibrateButton"));
    EXPECT_EQ(Device::Get().vibrateCount(), 1);
    // Switches vibration off again, so that a later reading of off cannot come from the default,
    // which is on.
    Tap(CentreOf("Panel/VibrateButton"));
    Tap(CentreOf("Panel/SoundButton"));
    EXPECT_EQ(paused, 1);
    EXPECT_TRUE(settings->m_soundOffIcon->activeSelf());
    int clicks = ui->clickSoundsPlayed();
    // Sound is off but the switch still works: this tap turns vibration on and the one after the
    // check turns it off, the state expected after the restart.
    Tap(CentreOf("Panel/VibrateButton")); // no click sound while sound is off
    EXPECT_EQ(ui->clickSoundsPlayed(), clicks);
    Tap(CentreOf("Panel/VibrateButton"));
    // Across a restart: the store is reopened from disk.
    Prefs::Close();
    EXPECT_FALSE(MenuServices::IsVibrateOn());
    EXPECT_FALSE(MenuServices::SoundIsOn());
    Tap(CentreOf("Panel/SoundButton"));
    EXPECT_EQ(paused, 0);
    // The fallback of -1 tells a missing key from a stored value.
    EXPECT_EQ(Prefs::GetInt("SOUND_ON", -1), 1);
}

TEST_F(MenuScene, LeaderboardPageListsTheSourcesBests) {
    // The page takes its rows from this function, so the test needs no real scores.
    UILeaderboard::Source() = [] {
        return std::vector<UILeaderboard::Row>{{"BEST SCORE", 1234}, {"BIGGEST SNAKE", 17}};
    };
    Tap(CentreOf("Buttons/LeaderboardButton"));
    auto* board = ui->GetMenu<UILeaderboard>();
    ASSERT_TRUE(board->IsEnabled());
    EXPECT_EQ(board->m_rowValues[0]->text(), "1234");
    EXPECT_EQ(board->m_rowTitles[1]->text(), "BIGGEST SNAKE");
    EXPECT_FALSE(board->m_emptyText->gameObject().activeSelf());
    // A game service that brings its own screen takes the button instead.
    board->Enable(false);
    // Closes the page completely, so that the last check can tell whether the button opened it
    // again.
    board->Show(false);
    int shown = 0;
    MenuServices::hooks().showLeaderboardUI = [&] { ++shown; };
    Tap(CentreOf("Buttons/LeaderboardButton"));
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(board->IsEnabled());
}

TEST_F(MenuScene, LeaderboardButtonOpensThePageOnlyAfterASignIn) {
    // Connects the menu hooks to the game's services, so the button goes through the sign-in here
    // instead of a counter.
    scenes::WireMenuServices();
    auto* board = ui->GetMenu<UILeaderboard>();
    // Offline has to come first: after a successful sign-in the button opens the page at once and
    // the failing case could not be reached.
    for (bool offline : {true, false}) {
        Device::Get().SetOffline(offline);
        Tap(CentreOf("Buttons/LeaderboardButton"));
        EXPECT_TRUE(ZuvGPGSHandler::Instance()->Authenticating()) << offline;
        EXPECT_FALSE(board->IsEnabled()) << "opened before the sign-in answered, offline " << offline;
        // The sign-in answers on a later frame; only a successful answer opens the page.
        Step(3);
        EXPECT_EQ(ZuvGPGSHandler::Instance()->Authenticated(), !offline);
        EXPECT_EQ(board->IsEnabled(), !offline) << offline;
    }
    // Signed in, the button opens it at once.
    board->Enable(false);
    board->Show(false);
    Step(30);
    Tap(CentreOf("Buttons/LeaderboardButton"));
    EXPECT_TRUE(board->IsEnabled());
}

TEST_F(MenuScene, RateOpensTheStoreAndResetNeedsARunController) {
    auto* home = ui->GetMenu<UIHome>();
    // The button is hidden on the home page and cannot be tapped, so its handler is called
    // directly.
    home->OnButtonClicked(*home->m_rateButton->GetComponent<Button>());
    ASSERT_EQ(Device::Get().openedUrls().size(), 1u);
    EXPECT_EQ(Device::Get().openedUrls()[0], MenuServices::StoreLink());
    EXPECT_NE(MenuServices::StoreLink().find("play.google.com"), std::string::npos);
    home->OnButtonClicked(*home->m_resetButton->GetComponent<Button>()); // nothing without a controller
    int resets = 0;
    MenuServices::hooks().resetGame = [&] { ++resets; };
    // The same click as before the hook was set, now counted once.
    home->OnButtonClicked(*home->m_resetButton->GetComponent<Button>());
    EXPECT_EQ(resets, 1);
}

TEST_F(MenuScene, APressOnAButtonIsNotAGameplayTap) {
    auto* es = ZuvEventSysHandler::I();
    ASSERT_NE(es, nullptr);
    // Held down without Tap, because the question is asked while the press is still active.
    host->input().Press(CentreOf("Buttons/SkinButton"));
    Step();
    EXPECT_FALSE(es->IsDoNotClickedAnyObject());
    host->input().Release();
    Step();
    ui->PopMenu(); // the tap opened the skins page; back to home
    Step(30);
    host->input().Press({270, 480}); // the middle of the screen: the snake's area
    Step();
    EXPECT_TRUE(es->IsDoNotClickedAnyObject());
    // Rules out an open modal page, so the press really counts as one on the level behind home.
    EXPECT_FALSE(ui->HaveModalNode());
    host->input().Release();
    Step();
}
