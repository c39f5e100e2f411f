// The menus inside the game scene: home over the waiting run, the leaderboard page with the player's
// bests, the back key, and the sound switch reaching the audio output.
#include <gtest/gtest.h>

#include "progress/RunCarryOver.h"
#include "gameplay/SDLevelManager.h"
#include "gameplay/SDSnakeMovement.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/sdk/GameServices.h"
#include "platform/sdk/GameServicesLocal.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "progress/UserStorage.h"
#include "scenes/GameScenes.h"
#include "scenes/IngameScene.h"
#include "support/SceneFixture.h"
#include "ui/MenuServices.h"
#include "ui/UIHandler.h"
#include "ui/UIHome.h"
#include "ui/UILeaderboard.h"
#include "ui/UISettings.h"

using namespace platform;
using namespace Zuv;
using Snake::SDLevelManager;

namespace {

class GameMenus : public testsupport::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        engine->AddSystem(AudioSystem::CreateDefault(true));
        scenes::RegisterGameScenes(engine->scenes());
        engine->scenes().LoadSceneNow(scenes::INGAME_SCENE);
        ASSERT_TRUE(
            host->RunUntil([] { return SDLevelManager::I && SDLevelManager::I->IsGameReady(); }, 600));
        Step(40);
        ui = UIHandler::I();
    }
    void TearDown() override {
        host.reset();
        engine.reset();
        SceneFixture::TearDown();
    }
    Vector2 CentreOf(const char* path) {
        for (UIPage* p : ui->menus())
            if (Transform* t = p->transform().Find(path))
                return t->gameObject().GetComponent<RectTransform>()->worldRect().center();
        ADD_FAILURE() << path;
        return {};
    }
    void Tap(Vector2 at) {
        host->input().Press(at);
        Step();
        host->input().Release();
        Step();
    }
    UIHandler* ui = nullptr;
};

} // namespace

TEST_F(GameMenus, LeaderboardButtonListsTheStoredBestsAndBackClosesIt) {
    ASSERT_TRUE(ui->IsCurrMenu(typeid(UIHome)));
    UserStorage::Instance()->SubmitLeaderboard(LEADERBOARD::TOP_SCORE, 321);
    UserStorage::Instance()->SubmitLeaderboard(LEADERBOARD::TOP_SIZE, 14);
    Tap(CentreOf("Buttons/LeaderboardButton"));
    auto* board = ui->GetMenu<UILeaderboard>();
    // The page opens once the sign-in it asked for has succeeded.
    ASSERT_TRUE(host->RunUntil([board] { return board->IsEnabled(); }, 5));
    ASSERT_EQ(board->m_rowValues.size(), 2u);
    EXPECT_EQ(board->m_rowValues[0]->text(), "321");
    EXPECT_EQ(board->m_rowValues[1]->text(), "14");
    EXPECT_FALSE(board->m_emptyText->gameObject().activeSelf());
    auto& services = dynamic_cast<GameServicesLocal&>(GameServices::Get());
    EXPECT_EQ(services.signInRequests(), 1);
    EXPECT_EQ(services.leaderboardUIRequests(), 1);
    // The tap opened a page; it did not start the run.
    EXPECT_FALSE(SDLevelManager::I->IsGameStarted());

    Step(30);
    host->input().PressBack();
    Step(2);
    EXPECT_FALSE(board->IsEnabled());
    EXPECT_TRUE(ui->GetMenu<UIHome>()->IsEnabled());
}

TEST_F(GameMenus, SoundSwitchPausesAndResumesTheAudioOutput) {
    Tap(CentreOf("Buttons/SettingsButton"));
    ASSERT_TRUE(ui->GetMenu<UISettings>()->IsEnabled());
    Step(30);
    AudioSystem* audio = AudioSystem::Get();
    ASSERT_NE(audio, nullptr);
    EXPECT_FALSE(audio->paused());
    Tap(CentreOf("Panel/SoundButton"));
    EXPECT_FALSE(MenuServices::SoundIsOn());
    EXPECT_TRUE(audio->paused());
    Tap(CentreOf("Panel/SoundButton"));
    EXPECT_TRUE(MenuServices::SoundIsOn());
    EXPECT_FALSE(audio->paused());
}
