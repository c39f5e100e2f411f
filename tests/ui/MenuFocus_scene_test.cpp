// Menus by keyboard and gamepad: the focus ring's order on home and settings, presses, the back key, and
// how the ring hands the keys back to steering.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "support/SceneFixture.h"
#include "ui/MenuFocus.h"
#include "ui/MenuServices.h"
#include "services/MenuSystem.h"
#include "ui/UIHandler.h"
#include "ui/UIHome.h"
#include "ui/UISettings.h"

using namespace platform;
using namespace Zuv;

namespace {
class FocusScene : public testsupport::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        Screen::SetSize(540, 960);
        ui = MenuSystem::EnsureCreated();
        Step();
        ui->HideAllMenus();
        ui->GotoMenu<UIHome>();
        Step(60);
    }
    void TearDown() override { SceneFixture::TearDown(); }
    void Key(KeyCode k) {
        host->input().PressKey(k);
        Step();
        host->input().ReleaseKey(k);
        Step();
    }
    std::string Focused() {
        Button* b = MenuFocus::I()->focused();
        return b ? b->gameObject().name() : "<none>";
    }
    bool Steering() { return engine->input().steeringEnabled; }
    UIHandler* ui = nullptr;
};
} // namespace

TEST_F(FocusScene, ArrowsWalkHomeInReadingOrderWithARingOnTheButtonAndThePointerHidesIt) {
    ASSERT_NE(MenuFocus::I(), nullptr);
    EXPECT_EQ(Focused(), "<none>");
    EXPECT_TRUE(Steering()); // no ring: left and right steer the waiting snake
    struct Case {
        KeyCode key;
        const char* want;
    };
    for (auto [key, want] : {Case{KeyCode::Down, "SkinButton"}, Case{KeyCode::Down, "LeaderboardButton"},
                             Case{KeyCode::Tab, "SettingsButton"}, Case{KeyCode::Down, "SkinButton"},
                             Case{KeyCode::Up, "SettingsButton"}, Case{KeyCode::Left, "LeaderboardButton"},
                             Case{KeyCode::Right, "SettingsButton"}}) {
        Key(key);
        EXPECT_EQ(Focused(), want) << static_cast<int>(key);
        EXPECT_FALSE(Steering()); // while the ring shows, the keys serve the menu
    }
    // The ring is drawn around the focused button.
    GameObject* ring = &MenuFocus::I()->ring()->gameObject();
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->activeInHierarchy());
    const Rect r = ring->GetComponent<RectTransform>()->worldRect();
    const Rect b = MenuFocus::I()->focused()->gameObject().GetComponent<RectTransform>()->worldRect();
    EXPECT_NEAR(r.center().x, b.center().x, 1);
    EXPECT_NEAR(r.center().y, b.center().y, 1);
    EXPECT_GT(r.width(), b.width());

    host->input().MoveTo({10, 10});
    Step(2);
    EXPECT_EQ(Focused(), "<none>");
    EXPECT_FALSE(ring->activeInHierarchy());
    EXPECT_TRUE(Steering());

    // Escape on home first only hides the ring.
    Key(KeyCode::Down);
    Key(KeyCode::Escape);
    EXPECT_EQ(Focused(), "<none>");
    EXPECT_TRUE(Steering());
}

TEST_F(FocusScene, EnterOpensSettingsWhereFocusWalksTheSwitchesAndEscapeClosesIt) {
    Key(KeyCode::Up); // from no ring, up starts at the last button
    ASSERT_EQ(Focused(), "SettingsButton");
    Key(KeyCode::Return);
    Step(30);
    ASSERT_TRUE(ui->GetMenu<UISettings>()->IsEnabled());
    EXPECT_EQ(Focused(), "VibrateButton"); // the ring follows onto the page that has the focus
    EXPECT_FALSE(Steering());
    Key(KeyCode::Down);
    EXPECT_EQ(Focused(), "SoundButton");
    const bool soundBefore = MenuServices::SoundIsOn();
    Key(KeyCode::Space);
    EXPECT_NE(MenuServices::SoundIsOn(), soundBefore);
    Key(KeyCode::Space);

    host->input().PressBack();
    Step(2);
    EXPECT_FALSE(ui->GetMenu<UISettings>()->IsEnabled());
    Step();
    EXPECT_EQ(Focused(), "<none>"); // back on home over the run: the keys steer again
    EXPECT_TRUE(Steering());
}

TEST_F(FocusScene, PadStickStepsOncePerPushAndAPresses) {
    ScriptedInput& in = host->input();
    in.SetStick({0, -1}); // down, held
    Step(10);
    EXPECT_EQ(Focused(), "SkinButton");
    in.SetStick({0, 0});
    Step();
    in.SetStick({0, -1});
    Step();
    EXPECT_EQ(Focused(), "LeaderboardButton");
    in.SetStick({0, 0});
    in.PressPad(PadButton::DpadDown);
    Step();
    in.ReleasePad(PadButton::DpadDown);
    Step();
    EXPECT_EQ(Focused(), "SettingsButton");
    in.PressPad(PadButton::A);
    Step();
    in.ReleasePad(PadButton::A);
    Step(30);
    EXPECT_TRUE(ui->GetMenu<UISettings>()->IsEnabled());
}
