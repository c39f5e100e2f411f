// Who owns the process state: the values carried between runs survive a reload of the game scene, while
// a second engine (nested, or built after the first is gone) starts from its own fresh record, clock,
// hooks, fog and singleton flags.
#include <gtest/gtest.h>

#include "foundation/Singleton.h"
#include "progress/RunCarryOver.h"
#include "gameplay/SDLevelManager.h"
#include "platform/core/Time.h"
#include "platform/render/RenderSettings.h"
#include "progress/UserStorage.h"
#include "scenes/GameScenes.h"
#include "scenes/IngameScene.h"
#include "support/GameSceneFixture.h"
#include "ui/MenuServices.h"

using namespace platform;
using Snake::RunCarryOver;
using Snake::SDLevelManager;

namespace {

class Probe : public Zuv::Singleton<Probe> {};

using CarryOver = testsupport::GameSceneFixture;

TEST_F(CarryOver, SurvivesAReloadOfTheGameScene) {
    Zuv::UserStorage::Data().m_currentLevel = 40; // a generated level: its layout is kept in the record
    ASSERT_TRUE(LoadGameScene());
    RunCarryOver& carry = RunCarryOver::Current();
    ASSERT_TRUE(carry.currentLevelData.has_value());
    const Snake::LevelData layout = *carry.currentLevelData;
    const int size = carry.oldSize;
    carry.score = 40;
    carry.rateCount = 2;
    carry.interstitialsShown = 3;
    const SDLevelManager* before = SDLevelManager::I;

    ASSERT_TRUE(LoadGameScene());
    ASSERT_NE(SDLevelManager::I, before) << "the scene was built anew";
    EXPECT_EQ(&RunCarryOver::Current(), &carry);
    EXPECT_EQ(carry.score, 40);
    EXPECT_EQ(carry.rateCount, 2);
    EXPECT_EQ(carry.interstitialsShown, 3);
    EXPECT_EQ(carry.oldSize, size);
    ASSERT_TRUE(carry.currentLevelData.has_value());
    EXPECT_EQ(carry.currentLevelData->ID, layout.ID);
    EXPECT_EQ(carry.currentLevelData->m_obstacles.size(), layout.m_obstacles.size());
}

TEST(ProcessState, EachEngineHasItsOwnRecordClockHooksFogAndSingletonFlags) {
    auto fill = [](Engine& e, int32_t score, float scale) {
        for (int i = 0; i < 3; ++i)
            e.Tick(0.1f);
        RunCarryOver& carry = RunCarryOver::Current();
        carry.score = score;
        carry.oldSize = 5;
        carry.isGameLoaded = true;
        Time().timeScale = scale;
        Zuv::MenuServices::hooks().resetGame = [] {};
        RenderSettings::Current().fog = true;
        DestroyImmediate(&Probe::Instance()->gameObject()); // this engine will not make another
        EXPECT_EQ(Probe::Instance(), nullptr);
    };
    auto expectFresh = [] {
        const RunCarryOver& carry = RunCarryOver::Current();
        EXPECT_EQ(carry.score, 0);
        EXPECT_EQ(carry.oldSize, -1);
        EXPECT_FALSE(carry.isGameLoaded);
        EXPECT_FALSE(carry.currentLevelData.has_value());
        EXPECT_EQ(Time().frameCount, 0);
        EXPECT_EQ(Time().time, 0.f);
        EXPECT_EQ(Time().timeScale, 1.f);
        EXPECT_FALSE(Zuv::MenuServices::hooks().resetGame);
        EXPECT_FALSE(RenderSettings::Current().fog);
        EXPECT_NE(Probe::Instance(), nullptr) << "another engine's quitting singleton does not stop this one";
    };

    {
        Engine outer;
        fill(outer, 40, 0.5f);
        {
            Engine inner;
            expectFresh();
            fill(inner, 7, 2.f);
        }
        // The inner engine neither rewound nor overwrote the outer one.
        EXPECT_EQ(&Engine::Current(), &outer);
        EXPECT_EQ(RunCarryOver::Current().score, 40);
        EXPECT_EQ(Time().frameCount, 3);
        EXPECT_EQ(Time().timeScale, 0.5f);
        EXPECT_TRUE(Zuv::MenuServices::hooks().resetGame);
        EXPECT_EQ(Probe::Instance(), nullptr);
    }
    Engine rebuilt;
    expectFresh();
}

} // namespace
