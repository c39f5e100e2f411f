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
#include "support/GameSceneFixture.h"
#include "ui/MenuServices.h"
#include "ui/UIHandler.h"
#include "ui/UIHome.h"
#include "ui/UILeaderboard.h"
#include "ui/UISettings.h"

using namespace platform;
using namespace Zuv;
using Snake::SDLevelManager;

namespace {

class GameMenus : public testsupport::GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        engine->AddSystem(AudioSystem::CreateDefault(true));
        ASSERT_TRUE(LoadGameScene());
        Step(40);
        ui = UIHandler::I();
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

namespace {
// A game service whose world answers the test gives, when it likes.
class WorldServices : public GameServicesLocal {
public:
    struct Ask {
        std::string id;
        LeaderboardPeriod period;
        std::function<void(const LeaderboardPage&)> done;
    };
    std::vector<Ask>* asks = nullptr;
    void LoadLeaderboard(const std::string& id, LeaderboardPeriod period,
                         std::function<void(const LeaderboardPage&)> done) override {
        asks->push_back({id, period, std::move(done)});
    }
};

LeaderboardEntry Entry(int64_t rank, const char* name, int64_t score, bool me = false) { return {rank, name, score, me}; }
} // namespace

TEST_F(GameMenus, LeaderboardPageShowsTheWorldPerTabAndCountsTheRunningScoreAtOnce) {
    std::vector<WorldServices::Ask> asks;
    auto services = std::make_unique<WorldServices>();
    services->asks = &asks;
    GameServices::Set(std::move(services));
    Snake::RunCarryOver::Current().score = 13; // on home after a won level; no best stored yet
    Tap(CentreOf("Buttons/LeaderboardButton"));
    Step(3); // the page opens once the sign-in it asked for has answered
    auto* board = ui->GetMenu<UILeaderboard>();
    ASSERT_TRUE(board->IsEnabled());
    EXPECT_EQ(board->m_rowValues[0]->text(), "13");
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_EQ(asks[0].id, UILeaderboard::BoardIds().at(0));
    EXPECT_EQ(asks[0].period, LeaderboardPeriod::AllTime);
    Step(30); // the panel has slid in

    // Another tab before the first answer: the late answer for the old tab is not shown.
    Tap(CentreOf("Panel/Board1"));
    Tap(CentreOf("Panel/Period2"));
    ASSERT_EQ(asks.size(), 3u);
    EXPECT_EQ(asks[2].id, UILeaderboard::BoardIds().at(1));
    EXPECT_EQ(asks[2].period, LeaderboardPeriod::Day);
    LeaderboardPage page;
    page.available = true;
    page.count = 340;
    for (int i = 1; i <= 10; ++i) page.top.push_back(Entry(i, "Top", 1000 - i));
    page.around = {Entry(11, "Ahead", 70), Entry(12, "Me", 66, true), Entry(13, "Behind", 60)};
    page.me = page.around[1];
    LeaderboardPage stale = page;
    stale.count = 1;
    asks[0].done(stale);
    asks[2].done(page);
    EXPECT_EQ(board->m_statusText->text(), "You are #12 of 340 players");
    const std::string list = board->m_listText->text();
    EXPECT_NE(list.find("1.  Top   999\n"), std::string::npos) << list;
    EXPECT_EQ(list.find("..."), std::string::npos) << list; // 11 follows 10: no gap to mark
    EXPECT_NE(list.find("12.  Me   66  (you)"), std::string::npos) << list;

    // No service answer: the page says so and keeps the device's bests.
    LeaderboardPage offline;
    offline.message = "offline";
    asks[1].done(page); // an older tab's answer changes nothing
    EXPECT_EQ(board->m_statusText->text(), "You are #12 of 340 players");
    Tap(CentreOf("Panel/Period0"));
    asks.back().done(offline);
    EXPECT_EQ(board->m_statusText->text(), "World ranks: offline");
    EXPECT_NE(board->m_listText->text().find("Your bests on this device"), std::string::npos);
    EXPECT_TRUE(board->m_rowValues[0]->gameObject().activeInHierarchy());
    GameServices::Set(nullptr);
}
