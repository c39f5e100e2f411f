// One run of the game scene, stepped headless: states, scoring, fever, timelines, replays, growth, the
// head's steering, the body chain and the collision rules.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/DesignedLevels.h"
#include "fx/ZuvAudioManager.h"
#include "fx/ZuvTextPopupHandler.h"
#include "gameplay/CameraFollow.h"
#include "progress/RunCarryOver.h"
#include "gameplay/SDCollitionDetect.h"
#include "gameplay/SDLevelEntity.h"
#include "gameplay/SDLevelManager.h"
#include "gameplay/SDLevelProgressMeter.h"
#include "gameplay/SDLevelSlider.h"
#include "gameplay/SDObstacle.h"
#include "gameplay/SDObstacleResources.h"
#include "gameplay/SDPlayer.h"
#include "gameplay/SDSnakeMovement.h"
#include "gameplay/SDWoodPecker.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/sdk/AdsNetwork.h"
#include "platform/sdk/HouseAdsNetwork.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "progress/UserStorage.h"
#include "scenes/GameScenes.h"
#include "scenes/IngameScene.h"
#include "services/ZuvAdsHandler.h"
#include "progress/ZuvRemoteCfgs.h"
#include "support/GameSceneFixture.h"
#include "ui/UIHandler.h"
#include "ui/UIHome.h"

using namespace platform;
using namespace Snake;

class RunScene : public testsupport::GameSceneFixture {
protected:
    // Loads the game scene on saved level `index` and steps until the run is ready.
    SDLevelManager& Load(int index) {
        Zuv::UserStorage::Data().m_currentLevel = index;
        EXPECT_TRUE(LoadGameScene());
        return *SDLevelManager::I;
    }
    SDLevelManager& lm() { return *SDLevelManager::I; }
    SDPlayer& player() { return *lm().m_player; }
    SDSnakeMovement& body() { return *player().m_snakeMovement; }
    void StartRun() {
        host->input().Press({270, 480});
        Step();
        ASSERT_TRUE(lm().IsGameStarted());
    }
    // The name of the sound played last.
    std::string LastSound() {
        auto* am = Zuv::ZuvAudioManager::instance;
        if (!am || am->m_audioSourceIndex == 0) return "";
        const auto& voice =
            am->m_audioSources[static_cast<size_t>(am->m_audioSourceIndex - 1) % am->m_audioSources.size()];
        for (auto& s : am->sounds)
            if (s.clip == voice->clip()) return s.name;
        return "?";
    }
    SDObstacle& MakeRing(bool endGame) {
        GameObject* go = GameObject::Create(endGame ? "Finish" : "Ring");
        auto* ob = go->AddComponent<SDObstacle>();
        ob->m_isEndGame = endGame;
        return *ob;
    }
    // A fresh copy of a trap template from the scene's catalogue.
    SDObstacle& MakeTrap() {
        const SDObstacleResources& res = *lm().m_levelTemplate->m_obResources;
        for (size_t i = 0; i < res.m_obstacles.size(); ++i)
            if (res.m_obstacles[i] && res.m_obstacles[i]->m_trapNumber > 0) {
                GameObject* go = Instantiate(*res.GetPrefabByIndex(static_cast<int>(i)));
                go->transform().SetPosition({0, 0, 500});
                return *go->GetComponent<SDObstacle>();
            }
        ADD_FAILURE() << "no trap template";
        return MakeRing(false);
    }
    static Collider& DeadlyPart(SDObstacle& ring) {
        for (Transform* t : ring.transform().children())
            if (t->gameObject().tag() == "DeathObj") return *t->gameObject().GetComponent<Collider>();
        throw std::runtime_error("no deadly part");
    }
    SDCollitionDetect& Detector() {
        return *player().m_snakeHeadBody->gameObject().GetComponent<SDCollitionDetect>();
    }
    static std::string Text(const Ref<Label>& l) { return l ? l->text() : "<none>"; }
};

TEST_F(RunScene, LevelThreeScoresTheStreakPlaysRisingDigitsAndStartsFeverAtFour) {
    Load(2);
    StartRun();
    SDObstacle& ring = MakeRing(false);
    const int want[] = {3, 6, 9, 12};
    int32_t total = 0;
    for (int i = 0; i < 4; ++i) {
        lm().OnScore(ring, true);
        total += want[i];
        EXPECT_EQ(Snake::RunCarryOver::Current().score, total) << i;
        EXPECT_EQ(LastSound(), "Perfect" + std::to_string(i + 1)) << i;
        EXPECT_EQ(lm().IsInFeverMode(), i == 3) << i;
    }
    EXPECT_EQ(Text(lm().m_scoreText), "30");
    EXPECT_TRUE(body().m_snakeHeadFeverMode->gameObject().activeSelf());
    EXPECT_NEAR(player().GetExtraSpeed(), 0.65f, 1e-6f);
    // "Fire Head" rises 0.15 s later.
    auto fireHeadShown = [&] {
        for (auto& p : lm().m_textPopupHandler->m_texts)
            if (p->gameObject().activeSelf() && p->m_text->text().find("Fire Head") != std::string::npos)
                return true;
        return false;
    };
    Step(8);
    EXPECT_FALSE(fireHeadShown());
    Step(2);
    EXPECT_TRUE(fireHeadShown());

    // A hit ends the streak: the next clean pass scores the level number again, with digit 1.
    lm().ResetPerfectCount();
    EXPECT_FALSE(body().m_snakeHeadFeverMode->gameObject().activeSelf());
    lm().OnScore(ring, true);
    EXPECT_EQ(Snake::RunCarryOver::Current().score, total + 3);
    EXPECT_EQ(LastSound(), "Perfect1");
    for (int i = 2; i <= 10; ++i) {
        lm().OnScore(ring, true);
        EXPECT_EQ(LastSound(), "Perfect" + std::to_string(std::min(i, 8))) << i;
    }
    // The finish ring changes neither the streak nor the score.
    const int32_t before = Snake::RunCarryOver::Current().score;
    const int streak = lm().GetPerfectCount();
    lm().OnScore(MakeRing(true), true);
    EXPECT_EQ(Snake::RunCarryOver::Current().score, before);
    EXPECT_EQ(lm().GetPerfectCount(), streak);
}

TEST_F(RunScene, EveryPerfectPassRequestsOneSegmentAndTwoRequestsInOneStepAddOne) {
    Load(0);
    StartRun();
    const size_t n = body().m_bodyParts.size();
    SDObstacle& ring = MakeRing(false);
    lm().OnScore(ring, true);
    lm().OnScore(ring, true); // same frame: the request is a flag
    Step(2);
    EXPECT_EQ(body().m_bodyParts.size(), n + 1);
    EXPECT_EQ(Text(lm().m_snakeSizeText), std::to_string(n));
}

TEST_F(RunScene, LossCapsCompletionAtNinetyNineRunsItsTimelineAndReplaysTheSameLayout) {
    Load(content::DesignedLevels::SHIPPED_COUNT); // the first generated index
    StartRun();
    ASSERT_TRUE(Snake::RunCarryOver::Current().currentLevelData.has_value());
    const LevelData layout = *Snake::RunCarryOver::Current().currentLevelData;
    SDLevelEntity& track = *lm().m_currentLevel;
    track.m_passObstacles = track.m_totalObstacles; // every ring passed
    Snake::RunCarryOver::Current().score = 50;
    lm().Lose();
    lm().Win(); // ignored once finished
    EXPECT_EQ(Text(lm().m_failedText), "99% COMPLETED");
    EXPECT_EQ(Text(lm().m_loseTitleText), "SO CLOSE!");
    EXPECT_EQ(Snake::RunCarryOver::Current().score, 0);
    EXPECT_TRUE(Snake::RunCarryOver::Current().isNewRecord);
    EXPECT_EQ(Zuv::UserStorage::Instance()->GetLeaderboard(Zuv::LEADERBOARD::TOP_SCORE), 50);
    EXPECT_EQ(Zuv::UserStorage::Data().m_currentLevel, content::DesignedLevels::SHIPPED_COUNT);

    // The woodpecker lands on the 20th frame, the head dies, the panel follows 1.35 s later.
    int frames = 0;
    while (lm().m_woodPecker->m_isFalling && frames < 60) {
        Step();
        ++frames;
    }
    EXPECT_EQ(frames, 19);
    EXPECT_TRUE(player().m_isDeath);
    EXPECT_FALSE(player().gameObject().activeSelf());
    Step(79);
    EXPECT_FALSE(lm().m_losePanel->activeSelf());
    Step(3);
    EXPECT_TRUE(lm().m_losePanel->activeSelf());

    // A tap replays the same level with the same layout; the badge shows on that run's first frame only.
    const SDLevelManager* old = &lm();
    host->input().Press({270, 480});
    Step();
    host->input().Release();
    Step();
    ASSERT_NE(SDLevelManager::I, old);
    EXPECT_TRUE(lm().m_newRecordText->activeSelf());
    EXPECT_FALSE(Snake::RunCarryOver::Current().isNewRecord);
    StartRun(); // the new run's score starts below that record: the badge goes
    EXPECT_FALSE(lm().m_newRecordText->activeSelf());
    ASSERT_TRUE(Snake::RunCarryOver::Current().currentLevelData.has_value());
    EXPECT_EQ(Snake::RunCarryOver::Current().currentLevelData->m_obstacles.size(), layout.m_obstacles.size());
    for (size_t i = 0; i < layout.m_obstacles.size(); ++i) {
        EXPECT_EQ(Snake::RunCarryOver::Current().currentLevelData->m_obstacles[i].pi,
                  layout.m_obstacles[i].pi)
            << i;
        EXPECT_EQ(Snake::RunCarryOver::Current().currentLevelData->m_obstacles[i].r, layout.m_obstacles[i].r)
            << i;
    }
    EXPECT_EQ(Text(lm().m_scoreText), "0");
}

// Adverts over a run, from the house-ad network through the hosts' input chain: who is on top gets the
// taps and keys (advert, then prompt, then the lose panel or the waiting run).
class AdsOverRun : public RunScene {
protected:
    void SetUp() override {
        RunScene::SetUp();
        HouseAdsSettings settings;
        settings.latencyMs = 0;
        auto owned = std::make_unique<HouseAdsNetwork>(settings);
        net = owned.get();
        AdsNetwork::Set(std::move(owned));
    }
    void TearDown() override {
        RunScene::TearDown();
        AdsNetwork::Set(nullptr);
    }
    // Lets the network raise what it has due and the frame loop apply it.
    void Settle() {
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(net->WaitIdle(std::chrono::seconds(5)));
            Step();
        }
    }
    static Vector2 CentreOf(const char* name) {
        GameObject* go = Engine::Current().Find(name);
        return go ? go->GetComponent<RectTransform>()->worldRect().center() : Vector2(-1);
    }
    void Tap(Vector2 at) {
        host->input().Press(at);
        Step();
        host->input().Release();
        Step();
    }
    void Key(KeyCode k) {
        host->input().PressKey(k);
        Step();
        host->input().ReleaseKey(k);
        Step();
    }
    // Taps the ad's middle, presses Space, Enter and a steering key: none may reach the game.
    void PokeTheAd() {
        Tap(CentreOf("AdCard"));
        for (KeyCode k : {KeyCode::Space, KeyCode::Return, KeyCode::Right})
            Key(k);
        Settle();
    }
    HouseAdsNetwork* net = nullptr;
};

TEST_F(AdsOverRun, LosePanelIsSeenThenCoveredAndAnswersItsTapOnceTheAdIsClosed) {
    Load(content::DesignedLevels::SHIPPED_COUNT);
    Settle(); // the level start's request has loaded
    StartRun();
    lm().Lose();
    ASSERT_TRUE(host->RunUntil([this] { return lm().m_losePanel->activeSelf(); }, 300));
    const float panelAt = Time().time;
    ASSERT_TRUE(host->RunUntil([this] { return net->IsShowingFullScreen(); }, 120));
    EXPECT_NEAR(Time().time - panelAt, 0.5f, 0.02f) << "the panel shows alone for half a second first";

    const SDLevelManager* lost = &lm();
    PokeTheAd();
    EXPECT_EQ(SDLevelManager::I, lost) << "a tap or key on the advert replayed the run";
    EXPECT_TRUE(net->IsShowingFullScreen());
    Tap(CentreOf("AdCloseButton"));
    EXPECT_FALSE(net->IsShowingFullScreen()) << "one tap on the close button";
    Step(30);
    ASSERT_EQ(SDLevelManager::I, lost) << "the run replayed without a tap on the panel";
    EXPECT_TRUE(lm().m_losePanel->activeSelf());
    Tap({270, 300});
    EXPECT_NE(SDLevelManager::I, lost);
}

TEST_F(AdsOverRun, ATapOnTheLosePanelAsTheAdIsDueReplaysWithoutTheAd) {
    Load(content::DesignedLevels::SHIPPED_COUNT);
    Settle();
    StartRun();
    lm().Lose();
    ASSERT_TRUE(host->RunUntil([this] { return lm().m_losePanel->activeSelf(); }, 300));
    // Press on the frame whose routines ask for the advert.
    const float dueAt = Time().time + 0.5f - 1e-5f;
    ASSERT_TRUE(host->RunUntil([dueAt] { return Time().time + Time().deltaTime >= dueAt; }, 60));
    host->input().Press({270, 480});
    Step();
    host->input().Release();
    Settle();
    EXPECT_FALSE(net->IsShowingFullScreen()) << "the advert opened over the next run";
}

// After a won level the advert opens over the next run, which waits for its first touch; with the rating
// prompt waiting under the advert, the close button still closes it at the first tap.
TEST_F(AdsOverRun, AnAdOverTheWaitingRunTakesEveryTapAndClosesOverThePrompt) {
    for (bool prompt : {false, true}) {
        Zuv::ZuvRemoteCfgs::SetRatingPopUp(prompt ? 1 : 100);
        Load(0);
        Settle();
        StartRun();
        lm().Win();
        const SDLevelManager* won = &lm();
        ASSERT_TRUE(host->RunUntil([&] { return SDLevelManager::I && SDLevelManager::I != won; }, 900));
        ASSERT_TRUE(host->RunUntil([] { return SDLevelManager::I->IsGameReady(); }, 600));
        Settle();
        ASSERT_TRUE(net->IsShowingFullScreen()) << prompt;
        ASSERT_EQ(Zuv::UIHandler::I()->HaveModalNode(), prompt);
        PokeTheAd();
        EXPECT_FALSE(lm().IsGameStarted()) << "a tap or key on the advert started the run, prompt " << prompt;
        Tap(CentreOf("AdCloseButton"));
        EXPECT_FALSE(net->IsShowingFullScreen()) << "one tap on the close button, prompt " << prompt;
        Step(30);
        EXPECT_FALSE(lm().IsGameStarted());
        if (prompt) {
            EXPECT_TRUE(Zuv::UIHandler::I()->HaveModalNode()) << "the prompt is still there";
            Tap(CentreOf("ExitButton"));
            Step(30);
            EXPECT_FALSE(Zuv::UIHandler::I()->HaveModalNode());
            EXPECT_FALSE(lm().IsGameStarted()) << "the prompt's answer started the run";
        }
        host->input().Press({270, 480});
        Step();
        EXPECT_TRUE(lm().IsGameStarted());
        host->input().Release();
        Step();
        TearDown();
        SetUp();
    }
}

TEST_F(RunScene, LosingBeforeTheFirstRingShowsZero) {
    Load(0);
    StartRun();
    lm().Lose();
    EXPECT_EQ(Text(lm().m_failedText), "0% COMPLETED");
    EXPECT_EQ(Text(lm().m_loseTitleText), "TRY AGAIN!"); // not "SO CLOSE!" at 0 %
    EXPECT_FALSE(Snake::RunCarryOver::Current().isNewRecord); // a score of 0 beats nothing
}

TEST_F(RunScene, WinningIndexFourFillsTheMeterReplaysAtOnceAndTheNextRunGrowsAStep) {
    Load(4);
    EXPECT_EQ(body().m_bodyParts.size(), 2u);
    StartRun();
    Snake::RunCarryOver::Current().score = 40;
    lm().Win();
    EXPECT_EQ(Zuv::UserStorage::Data().m_currentLevel, 5);
    EXPECT_EQ(Text(lm().m_passedLevelText), "Level 5 passed");
    EXPECT_FLOAT_EQ(lm().m_levelProgress->m_desiredAmount, 1.f);
    EXPECT_FALSE(lm().m_levelProgress->gameObject().activeSelf());
    Step(179);
    EXPECT_FALSE(lm().m_winPanel->activeSelf());
    Step(2);
    EXPECT_TRUE(lm().m_winPanel->activeSelf());
    Step(75);
    EXPECT_TRUE(lm().m_levelProgress->gameObject().activeSelf());
    const SDLevelManager* old = &lm();
    // The meter rests 0.5 s, fills from 0.8 to 1 in 0.2 s, then 0.5 s to the reload.
    ASSERT_TRUE(host->RunUntil([&] { return SDLevelManager::I != old; }, 200));
    EXPECT_EQ(Snake::RunCarryOver::Current().score, 40); // carried into the next level
    Step();                                 // the new scene's first frame builds the body

    // The next run starts with two segments and grows to three with the banner.
    SDSnakeMovement& b = body();
    EXPECT_EQ(b.m_bodyParts.size(), 2u);
    EXPECT_FALSE(lm().IsGameReady());
    Step(31);
    EXPECT_TRUE(b.m_levelUpObj->activeSelf());
    EXPECT_EQ(Text(b.m_levelUpText), "Level UP");
    Step(30);
    EXPECT_EQ(Text(b.m_levelUpText), "Gain Size");
    ASSERT_TRUE(host->RunUntil([&] { return b.m_bodyParts.size() == 3u; }, 30));
    EXPECT_FALSE(lm().IsGameReady());
    ASSERT_TRUE(host->RunUntil([&] { return lm().IsGameReady(); }, 60));
    EXPECT_FALSE(b.m_levelUpObj->activeSelf());
    EXPECT_EQ(Snake::RunCarryOver::Current().oldSize, 3);
}

TEST_F(RunScene, SizeStepsEveryFiveLevelsAndTheMeterShowsTheShareReached) {
    Load(0);
    struct Case {
        int index, step;
        float setUp, afterWin;
    };
    for (auto c : {Case{0, 1, 0, 1}, Case{3, 1, 0.6f, 0.6f}, Case{4, 1, 0.8f, 0.8f}, Case{5, 2, 0, 1},
                   Case{9, 2, 0.8f, 0.8f}, Case{27, 6, 0.4f, 0.4f}}) {
        Zuv::UserStorage::Data().m_currentLevel = c.index;
        EXPECT_EQ(lm().GetCurrentLevel(), c.step) << c.index;
        EXPECT_EQ(lm().GetSnakeSize(), c.step + 1) << c.index;
        EXPECT_FLOAT_EQ(lm().GetLevelUpPercentage(true), c.setUp) << c.index;
        EXPECT_FLOAT_EQ(lm().GetLevelUpPercentage(false), c.afterWin) << c.index;
    }
}

TEST_F(RunScene, SizeStepMeterRestsHalfASecondAndOnlyAnnouncesAFill) {
    Load(5);
    SDLevelProgressMeter& meter = *lm().m_levelProgress;
    EXPECT_FLOAT_EQ(meter.Fill(), 0.f); // first frame of index 5: the new step starts empty
    EXPECT_EQ(Text(meter.m_nextLevelNumberText), "3");
    // Already where it aims, even at a full meter: finished after 0.5 s, no banner.
    meter.m_meter->SetFillAmount(1);
    meter.m_desiredAmount = 1;
    meter.m_timer = 0;
    lm().m_winPanel->SetActive(true);
    meter.gameObject().SetActive(true);
    Step(29);
    EXPECT_FALSE(meter.IsFinished());
    Step(2);
    EXPECT_TRUE(meter.IsFinished());
    EXPECT_FALSE(meter.m_levelUpText->gameObject().activeSelf());
    // From 0.8 toward 1: rests, fills at one length per second, then announces the step.
    meter.m_meter->SetFillAmount(0.8f);
    meter.m_timer = 0;
    Step(29);
    EXPECT_FLOAT_EQ(meter.Fill(), 0.8f);
    Step(14);
    EXPECT_TRUE(meter.IsFinished());
    EXPECT_FLOAT_EQ(meter.Fill(), 1.f);
    EXPECT_TRUE(meter.m_levelUpText->gameObject().activeSelf());
}

TEST_F(RunScene, FirstRunOnAHigherStepBuildsItsSizeAtOnce) {
    Load(7);
    EXPECT_EQ(body().m_bodyParts.size(), 3u);
    EXPECT_FALSE(body().m_levelUpObj->activeSelf());
    EXPECT_EQ(Text(lm().m_snakeSizeText), "2");
    EXPECT_EQ(Text(lm().m_levelSlider->m_currLevelText), "8");
}

namespace {
// A finger that goes down and up between two frames: both edges in one sample, never held.
class QuickTap final : public InputSource {
public:
    bool tap = false;
    void Sample(InputState& state) override {
        state.pointerDown = state.pointerUp = tap;
        state.pointerHeld = false;
        state.pointerPosition = {270, 480};
        tap = false;
    }
};
} // namespace

TEST_F(RunScene, ReadyOpensTheHomePageAndTheFirstTouchClosesTheMenus) {
    Load(0);
    Zuv::UIHandler* ui = Zuv::UIHandler::I();
    ASSERT_NE(ui, nullptr);
    auto* home = ui->GetMenu<Zuv::UIHome>();
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(home->IsEnabled());
    EXPECT_TRUE(lm().m_tutHand->activeSelf());
    StartRun();
    Step(30);
    EXPECT_FALSE(home->IsEnabled());
    EXPECT_FALSE(lm().m_tutHand->activeSelf());
    EXPECT_TRUE(lm().m_levelSlider->gameObject().activeSelf());
}

TEST_F(RunScene, PressAndReleaseInOneFrameStartsNothingAndAHeldTouchStartsWithoutTurning) {
    Load(0);
    QuickTap quick;
    engine->SetInputSource(&quick);
    quick.tap = true;
    Step(3);
    EXPECT_FALSE(lm().IsGameStarted());
    engine->SetInputSource(&host->input());
    player().m_bodyTest->SetAngularDrag(0);
    Step();
    const float waitingSpin = player().m_bodyTest->angularVelocity().z;
    EXPECT_FLOAT_EQ(waitingSpin, 1.f);
    host->input().Press({270, 480});
    Step();
    EXPECT_TRUE(lm().IsGameStarted());
    // No drag adds nothing: the slow circling of the wait carries on.
    EXPECT_FLOAT_EQ(player().m_bodyTest->angularVelocity().z, waitingSpin);
    EXPECT_FLOAT_EQ(player().m_bodyTest->velocity().z, 7.5f);
}

TEST_F(RunScene, DragAddsSpinDraggingBackIsThreeTimesAsQuickAndLiftingStops) {
    Load(0);
    player().m_bodyTest->SetAngularDrag(0); // the steering rule alone
    StartRun();
    const float k = player().m_speedFactor;
    EXPECT_NEAR(k, 0.025f * 1080 / 540, 1e-6f);
    const float s0 = player().m_bodyTest->angularVelocity().z;
    ASSERT_GT(s0, 0.f);
    host->input().MoveBy({10, 0});
    Step();
    const float s1 = player().m_bodyTest->angularVelocity().z;
    EXPECT_NEAR(s1, s0 + 10 * k, 1e-4f);
    host->input().MoveBy({-2, 0});
    Step();
    EXPECT_NEAR(player().m_bodyTest->angularVelocity().z, s1 - 2 * k * 3, 1e-4f);
    EXPECT_FLOAT_EQ(player().m_oldDir, -2.f);
    host->input().Release();
    Step();
    EXPECT_FLOAT_EQ(player().m_bodyTest->angularVelocity().z, 0.f);
}

TEST_F(RunScene, ForwardSpeedIsCappedWithTheFeverBonus) {
    Load(0);
    StartRun();
    struct Case {
        int perfect;
        float limit;
    };
    // The cap holds at every fixed step; between steps one frame of acceleration may be pending.
    for (auto [perfect, limit] : {Case{0, 15}, Case{4, 15.65f}, Case{14, 22}, Case{30, 22}}) {
        for (int i = 0; i < 120; ++i) {
            lm().m_perfectCount = perfect;
            Step();
        }
        const float vz = player().m_bodyTest->velocity().z;
        EXPECT_GE(vz, limit - 1e-3f) << perfect;
        EXPECT_LE(vz, limit + 2 * 12.5f * 0.02f + 1e-3f) << perfect;
        EXPECT_NEAR(player().GetExtraSpeed(), limit - 15, 1e-5f) << perfect;
    }
}

TEST_F(RunScene, CameraAndBodyFollowTheHeadsFinalPositionEveryFrame) {
    Load(0);
    StartRun();
    float lastCamZ = -1e9f;
    for (int i = 0; i < 60; ++i) {
        Step();
        const Vector3 head = player().m_snakeHeadBody->transform().position();
        const Vector3 cam = lm().m_cameraFollow->transform().position();
        EXPECT_NEAR(cam.z, std::max(head.z - 10, 1e-6f), 1e-3f) << i;
        EXPECT_GE(cam.z, lastCamZ);
        lastCamZ = cam.z;
        EXPECT_NEAR(cam.x, 0, 1e-4f);
        // Segment 0 sat on the head anchor at the last fixed step; the pivot has moved one step since.
        const float stepLength = glm::length(player().m_bodyTest->velocity()) * 0.02f +
                                 std::fabs(player().m_bodyTest->angularVelocity().z) * 4.77f * 0.02f;
        EXPECT_LE(
            glm::distance(body().m_bodyParts[0]->transform().position(), body().m_followObj->position()),
            stepLength + 1e-3f);
    }
}

TEST_F(RunScene, BodyTapersAndThePulseTravelsFromTheHeadDown) {
    Load(24); // size step 5: six segments
    SDSnakeMovement& b = body();
    ASSERT_EQ(b.m_bodyParts.size(), 6u);
    while (b.m_bodyParts.size() < 22)
        b.AddBodyPart();
    EXPECT_FLOAT_EQ(b.m_bodyParts[10]->transform().localScale().x, 1 - 0.75f * 0.5f);
    EXPECT_FLOAT_EQ(b.m_bodyParts[20]->transform().localScale().x, 0.25f);
    EXPECT_FLOAT_EQ(b.m_bodyParts[21]->transform().localScale().x, 0.25f);
    EXPECT_FLOAT_EQ(b.m_bodyParts[1]->transform().localScale().x, 1 - 0.75f / 20);
    // Each segment starts pulsing a quarter pulse (rounded up to whole 0.02 s steps) after the one ahead.
    std::vector<int> started(b.m_bodyParts.size(), -1);
    for (int step = 0; step < 60; ++step) {
        Step();
        for (size_t i = 0; i < started.size(); ++i)
            if (started[i] < 0 && b.m_bodyParts[i]->m_isScaling) started[i] = Time().frameCount;
    }
    for (size_t i = 1; i < 5; ++i)
        EXPECT_GT(started[i], started[i - 1]) << i;
}

TEST_F(RunScene, GrazedDeadlyVolumeLosesOnlyAfterMoreThanASecondInside) {
    Load(0);
    StartRun();
    SDObstacle& trap = MakeTrap();
    Collider& deadly = DeadlyPart(trap);
    deadly.SetTrigger(true);
    SDCollitionDetect& d = Detector();
    d.OnTriggerEnter(deadly);
    EXPECT_TRUE(trap.IsDirty());
    EXPECT_EQ(d.m_trapObjs.size(), 1u);
    d.OnTriggerEnter(deadly); // listed once
    EXPECT_EQ(d.m_trapObjs.size(), 1u);
    Step(50);
    d.OnTriggerExit(deadly); // out in time: the clock resets
    Step(2);
    EXPECT_FALSE(lm().IsFinished());
    d.OnTriggerEnter(deadly);
    Step(60);
    EXPECT_FALSE(lm().IsFinished());
    Step(2);
    EXPECT_TRUE(lm().IsFinished());
}

TEST_F(RunScene, FeverBreaksADeadlyPartInsteadOfLosing) {
    Load(0);
    StartRun();
    SDObstacle& trap = MakeTrap();
    lm().m_perfectCount = 5;
    Collision c;
    c.gameObject = &DeadlyPart(trap).gameObject();
    Detector().OnCollisionEnter(c);
    EXPECT_FALSE(lm().IsFinished());
    EXPECT_FALSE(trap.gameObject().activeSelf());
    EXPECT_EQ(lm().GetPerfectCount(), 0);
    EXPECT_EQ(player().m_setMaxCount, 5);
    // Outside fever the same solid hit loses at once.
    SDObstacle& other = MakeTrap();
    c.gameObject = &DeadlyPart(other).gameObject();
    Detector().OnCollisionEnter(c);
    EXPECT_TRUE(lm().IsFinished());
    EXPECT_EQ(Zuv::UserStorage::Data().m_currentLevel, 0);
}

TEST_F(RunScene, DeadlyTagWinsOverTheWinMarkerTag) {
    Load(0);
    StartRun();
    GameObject* both = GameObject::Create("Odd");
    both->SetTag("WinMarker+DeathObj");
    Collision c;
    c.gameObject = both;
    Detector().OnCollisionEnter(c);
    EXPECT_TRUE(lm().IsFinished());
    EXPECT_EQ(Zuv::UserStorage::Data().m_currentLevel, 0); // lost, not won
    EXPECT_TRUE(lm().m_woodPecker->m_isFalling);
}
