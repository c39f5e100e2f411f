// Losing the window's focus pauses the run: time stands still, sound pauses and "paused" shows; focus
// back or a tap resumes with the earlier time scale and sound state, and the tap, key or drag that resumes
// does not also reach the game.
#include <gtest/gtest.h>

#include "gameplay/SDLevelManager.h"
#include "gameplay/SDPlayer.h"
#include "gameplay/SDSnakeMovement.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "scenes/GameScenes.h"
#include "scenes/IngameScene.h"
#include "support/GameSceneFixture.h"
#include "services/MenuSystem.h"
#include "ui/PauseOverlay.h"
#include "ui/UIHandler.h"
#include "ui/UIHome.h"

using namespace platform;
using namespace Zuv;
using namespace Snake;

namespace {
class PauseScene : public testsupport::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        MenuSystem::EnsureCreated();
        Step(2);
    }
    PauseOverlay& overlay() { return *PauseOverlay::I(); }
};
} // namespace

TEST_F(PauseScene, FocusLossStopsTimeAndSoundUntilFocusOrATapComesBack) {
    struct Case {
        bool soundPausedBefore;
        bool resumeByTap;
    };
    for (auto [soundPausedBefore, resumeByTap] : {Case{false, false}, Case{false, true}, Case{true, false}}) {
        AudioListener::SetPause(soundPausedBefore);
        Time().timeScale = 1;
        host->input().SetFocused(false);
        Step();
        ASSERT_TRUE(overlay().paused());
        EXPECT_EQ(Time().timeScale, 0.f);
        EXPECT_TRUE(AudioListener::pause());
        EXPECT_TRUE(overlay().overlay()->activeSelf());
        const float t = Time().time;
        Step(30);
        EXPECT_EQ(Time().time, t); // nothing moves while paused
        if (resumeByTap) {
            host->input().Press({270, 480});
            Step();
            host->input().Release();
        } else {
            host->input().SetFocused(true);
        }
        Step();
        EXPECT_FALSE(overlay().paused());
        EXPECT_EQ(Time().timeScale, 1.f);
        EXPECT_EQ(AudioListener::pause(), soundPausedBefore) << "the sound switch's own pause is kept";
        EXPECT_FALSE(overlay().overlay()->activeSelf());
        Step(2);
        EXPECT_GT(Time().time, t);
        host->input().SetFocused(true);
        Step();
        EXPECT_FALSE(overlay().paused()); // a tap while still unfocused does not pause again
    }
}

namespace {
// The game scene with its menus and pause card: what the tap or key that lifts the pause does to the run.
class PauseRun : public testsupport::GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        ASSERT_TRUE(LoadGameScene());
        ASSERT_NE(PauseOverlay::I(), nullptr);
    }
    SDLevelManager& lm() { return *SDLevelManager::I; }
    float Spin() { return lm().m_player->m_bodyTest->angularVelocity().z; }
    // Focus goes and comes back on its own: the window is paused again after the last resume.
    void LoseFocus() {
        host->input().SetFocused(true);
        Step();
        host->input().SetFocused(false);
        Step();
        ASSERT_TRUE(PauseOverlay::I()->paused());
    }
};
} // namespace

TEST_F(PauseRun, TheTapOrKeyThatResumesDoesNotStartTheRun) {
    auto* home = Zuv::UIHandler::I()->GetMenu<Zuv::UIHome>();
    ASSERT_NE(home, nullptr);
    LoseFocus();
    host->input().Press({270, 480});
    Step();
    EXPECT_FALSE(PauseOverlay::I()->paused());
    Step(5); // still held after the resume: the game does not see this press at all
    host->input().MoveBy({60, 0});
    Step();
    host->input().Release();
    Step(3);
    EXPECT_FALSE(lm().IsGameStarted());
    EXPECT_TRUE(home->IsEnabled()) << "the home page's buttons were not pressed either";

    for (KeyCode k : {KeyCode::Space, KeyCode::Left}) {
        LoseFocus();
        host->input().PressKey(k);
        Step();
        EXPECT_FALSE(PauseOverlay::I()->paused());
        Step(10);
        host->input().ReleaseKey(k);
        Step(3);
        EXPECT_FALSE(lm().IsGameStarted()) << static_cast<int>(k);
    }
    // The next tap is the game's again.
    host->input().Press({270, 480});
    Step();
    EXPECT_TRUE(lm().IsGameStarted());
}

TEST_F(PauseRun, TheDragThatResumesDoesNotSteerTheSnake) {
    lm().m_player->m_bodyTest->SetAngularDrag(0); // the steering rule alone
    host->input().Press({270, 480});
    Step();
    ASSERT_TRUE(lm().IsGameStarted());
    host->input().Release();
    Step();
    ASSERT_FLOAT_EQ(Spin(), 0.f);
    LoseFocus();
    host->input().Press({270, 480});
    Step();
    EXPECT_FALSE(PauseOverlay::I()->paused());
    for (int f = 0; f < 5; ++f) {
        host->input().MoveBy({20, 0});
        Step();
        EXPECT_FLOAT_EQ(Spin(), 0.f) << "frame " << f;
    }
    host->input().Release();
    Step();
    EXPECT_FLOAT_EQ(Spin(), 0.f);
    // A fresh drag steers as ever.
    const float k = lm().m_player->m_speedFactor;
    host->input().Press({270, 480});
    Step();
    host->input().MoveBy({10, 0});
    Step();
    EXPECT_NEAR(Spin(), 10 * k, 1e-4f);
}
