// A save from outside cannot break a run: numbers no run can use are brought into range when read, a
// big snake is built in one pass, the score stops at the top, and free skins cost one save.
#include <gtest/gtest.h>

#include <cstdint>

#include "progress/RunCarryOver.h"
#include "gameplay/SDLevelEntity.h"
#include "gameplay/SDLevelManager.h"
#include "gameplay/SDObstacle.h"
#include "gameplay/SDPlayer.h"
#include "progress/SDResourcesManager.h"
#include "gameplay/SDSnakeMovement.h"
#include "platform/core/GameObject.h"
#include "progress/UserStorage.h"
#include "progress/ZuvSaver.h"
#include "scenes/GameScenes.h"
#include "scenes/IngameScene.h"
#include "support/GameSceneFixture.h"

using namespace Snake;
using Zuv::SaveData;

using RecordLimits = testsupport::GameSceneFixture;

TEST_F(RecordLimits, OutOfRangeNumbersAreClampedWhenReadAndTheRunStarts) {
    struct Case {
        int32_t level, diamonds, skin, vortex;
        int32_t wantLevel, wantDiamonds;
    };
    // Levels are held between 0 and MAX_LEVEL, while diamonds have only a lower bound: -3 becomes
    // 0 but INT32_MAX passes unchanged.
    const Case cases[] = {
        {-5, -3, 0, 0, 0, 0},
        {1000000, 12, 0, 0, SaveData::MAX_LEVEL, 12},
        {INT32_MAX, INT32_MAX, 999, -7, SaveData::MAX_LEVEL, INT32_MAX},
        {42, 7, 1, 1, 42, 7}, // in range: kept as stored
    };
    for (const Case& c : cases) {
        // Each case acts as a new launch. The host was built on the engine, so it goes first; the
        // singletons are then reset so that the storage is created anew and reads the record saved
        // below, which has to be written before the scene loads.
        host.reset();
        engine.reset();
        Zuv::ResetAllSingletons();
        engine = std::make_unique<platform::Engine>();
        host = std::make_unique<platform::HeadlessHost>(*engine);
        SaveData stored;
        stored.m_currentLevel = c.level;
        stored.m_diamond = c.diamonds;
        // The tested skin is listed as owned, so 999 falling back to 0 shows that ownership alone
        // does not make an index usable.
        stored.m_skinsOwned = {0, 1, c.skin};
        stored.m_currentSkin = c.skin;
        stored.m_vortexSkin = c.vortex;
        ASSERT_TRUE(Zuv::ZuvSaver::Save(stored));
        scenes::RegisterGameScenes(engine->scenes());
        engine->scenes().LoadSceneNow(scenes::INGAME_SCENE);
        Step();
        const SaveData& d = Zuv::UserStorage::Data();
        EXPECT_EQ(d.m_currentLevel, c.wantLevel) << c.level;
        EXPECT_EQ(d.m_diamond, c.wantDiamonds) << c.level;
        EXPECT_EQ(d.m_currentSkin, c.skin == 999 ? 0 : c.skin) << c.level;
        EXPECT_EQ(d.m_vortexSkin, c.vortex < 0 ? 0 : c.vortex) << c.level;
        // The run gets ready: the level is built and the body (2001 segments at the top) is laid out.
        ASSERT_TRUE(host->RunUntil([] { return SDLevelManager::I && SDLevelManager::I->IsGameReady(); }, 600))
            << c.level;
        SDLevelManager& lm = *SDLevelManager::I;
        ASSERT_TRUE(lm.m_currentLevel);
        EXPECT_EQ(lm.m_currentLevel->m_id, c.wantLevel);
        // Integer division: level 0 gives 0 / LEVEL_STEP + 2 = 2 parts, and the 2001 at the top
        // comes from a quotient of 1999.
        EXPECT_EQ(static_cast<int>(lm.m_player->m_snakeMovement->m_bodyParts.size()),
                  c.wantLevel / SDLevelManager::LEVEL_STEP + 2);
        EXPECT_GT(lm.m_currentLevel->m_totalObstacles, 0);
    }
}

TEST_F(RecordLimits, TheRunningScoreStopsAtTheTopInsteadOfWrapping) {
    ASSERT_TRUE(LoadGameScene());
    SDLevelManager& lm = *SDLevelManager::I;
    platform::GameObject* go = platform::GameObject::Create("Ring");
    SDObstacle& ring = *go->AddComponent<SDObstacle>();
    // One below the limit, so the first scoring call must land exactly on INT32_MAX and the second
    // has no room left. A plain int32_t addition there would overflow, which is undefined for
    // signed integers.
    Snake::RunCarryOver::Current().score = INT32_MAX - 1;
    lm.OnScore(ring, true);
    EXPECT_EQ(Snake::RunCarryOver::Current().score, INT32_MAX);
    lm.OnScore(ring, true);
    EXPECT_EQ(Snake::RunCarryOver::Current().score, INT32_MAX);
}

TEST_F(RecordLimits, ManyFreeSkinsAreGrantedWithOneSave) {
    Zuv::UserStorage::Initialize();
    SaveData& data = Zuv::UserStorage::Data();
    // Owning and wearing skin 3 beforehand gives the grant something to preserve: a duplicate
    // entry would push the owned count past 10000, and a grant that also selected skins would move
    // m_currentSkin off 3.
    data.SetSkinOwned(3);
    data.SetCurrentSkin(3);
    auto* rs = platform::GameObject::Create("Resources")->AddComponent<SDResourcesManager>();
    rs->m_skinsCondition.resize(10000); // all free
    // Read after the setters above, since they save on their own and would otherwise be counted.
    const uint64_t before = Zuv::ZuvSaver::SaveCount();
    rs->CheckFreeSkins();
    EXPECT_EQ(Zuv::ZuvSaver::SaveCount(), before + 1);
    EXPECT_EQ(data.m_skinsOwned.size(), 10000u);
    EXPECT_EQ(data.m_currentSkin, 3);
    EXPECT_EQ(Zuv::ZuvSaver::Load<SaveData>()->m_skinsOwned.size(), 10000u);
    rs->CheckFreeSkins();
    EXPECT_EQ(Zuv::ZuvSaver::SaveCount(), before + 1) << "nothing new, nothing saved";
}
