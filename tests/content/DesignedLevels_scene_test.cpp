// The game scene plays the designed levels for the first indices, exactly as the files lay them out,
// and generates the rest.
#include <gtest/gtest.h>

#include <cmath>

#include "content/DesignedLevels.h"
#include "progress/RunCarryOver.h"
#include "gameplay/SDLevelEntity.h"
#include "gameplay/SDLevelManager.h"
#include "gameplay/SDObstacle.h"
#include "gameplay/SDSnakeMovement.h"
#include "progress/UserStorage.h"
#include "scenes/GameScenes.h"
#include "scenes/IngameScene.h"
#include "support/GameSceneFixture.h"

using namespace Snake;

// Loads the game scene for a chosen level index and compares the rings on the track with level
// data. Load stores the index, loads the scene and hands back its manager; ExpectLaidOut then
// walks the manager's track against a designed level or the generated one in RunCarryOver. An
// empty currentLevelData there shows that a file was played, a filled one that the level was
// generated. The designed levels and RunCarryOver outlive a scene load, so a test that changes
// them has to put them back.
class DesignedRun : public testsupport::GameSceneFixture {
protected:
    SDLevelManager& Load(int index) {
        Zuv::UserStorage::Data().m_currentLevel = index;
        EXPECT_TRUE(LoadGameScene());
        return *SDLevelManager::I;
    }
    // The rings on the track, record by record (the holder keeps them in record order), against a level.
    static void ExpectLaidOut(const SDLevelEntity& track, const LevelData& want, int index) {
        // The ASSERT on the child count keeps GetChild within range; when it fails it leaves only
        // this helper, and the calling test goes on.
        const platform::Transform& holder = *track.m_obstaclesHolder;
        ASSERT_EQ(holder.childCount(), static_cast<int>(want.m_obstacles.size())) << index;
        EXPECT_EQ(track.m_id, want.ID);
        for (size_t i = 0; i < want.m_obstacles.size(); ++i) {
            const SDObstacle& ring =
                *holder.GetChild(static_cast<int>(i))->gameObject().GetComponent<SDObstacle>();
            const SDObstacleData& rec = want.m_obstacles[i];
            EXPECT_EQ(ring.m_index, rec.pi) << index << " ring " << i;
            EXPECT_EQ(ring.m_behavior, rec.bh) << index << " ring " << i;
            EXPECT_NEAR(ring.transform().localPosition().z, rec.p.z, 1e-3f) << index << " ring " << i;
        }
    }
};

TEST_F(DesignedRun, TheShippedIndicesPlayTheFilesAndTheNextIsGenerated) {
    const auto& designed = content::DesignedLevels::Get();
    ASSERT_EQ(designed.size(), 30u);
    // The indices 0 to 29 have files, so 30 is the first one past them. It is loaded last, so its
    // generated data cannot be present while the loop expects none.
    for (int index : {0, 9, 10, 29}) {
        SDLevelManager& lm = Load(index);
        ExpectLaidOut(*lm.m_currentLevel, designed[static_cast<size_t>(index)], index);
        EXPECT_FALSE(Snake::RunCarryOver::Current().currentLevelData.has_value())
            << index << " was generated";
    }
    SDLevelManager& lm = Load(30);
    ASSERT_TRUE(Snake::RunCarryOver::Current().currentLevelData.has_value());
    EXPECT_EQ(Snake::RunCarryOver::Current().currentLevelData->ID, 30);
    ExpectLaidOut(*lm.m_currentLevel, *Snake::RunCarryOver::Current().currentLevelData, 30);
}

TEST_F(DesignedRun, ALostDesignedLevelReplaysWithTheSameLayout) {
    const LevelData& file = content::DesignedLevels::Get()[3];
    // Kept as a pointer so the wait after the second press can tell the new manager from this one.
    // Once the scene has been replaced it serves for comparison only.
    SDLevelManager* lm = &Load(3);
    host->input().Press({270, 480});
    Step();
    lm->Lose();
    ASSERT_TRUE(host->RunUntil([&] { return lm->m_losePanel && lm->m_losePanel->activeSelf(); }, 300));
    host->input().Release();
    Step();
    host->input().Press({270, 480});
    Step();
    host->input().Release();
    ASSERT_TRUE(host->RunUntil([&] { return SDLevelManager::I && SDLevelManager::I != lm; }, 120));
    ASSERT_TRUE(host->RunUntil([] { return SDLevelManager::I->IsGameReady(); }, 600));
    EXPECT_EQ(Zuv::UserStorage::Data().m_currentLevel, 3);
    ExpectLaidOut(*SDLevelManager::I->m_currentLevel, file, 3);
}

// What --play-level sets up: one file at its own index; the indices below it have no usable design and
// are generated, as after a broken file.
TEST_F(DesignedRun, AnIndexWithoutAUsableDesignIsGenerated) {
    // A copy, so the expected layout stays valid while Override replaces the designed levels.
    LevelData only = content::DesignedLevels::Get()[5];
    content::DesignedLevels::Override(only);
    SDLevelManager& first = Load(2);
    ASSERT_TRUE(Snake::RunCarryOver::Current().currentLevelData.has_value());
    EXPECT_EQ(Snake::RunCarryOver::Current().currentLevelData->ID, 2);
    ExpectLaidOut(*first.m_currentLevel, *Snake::RunCarryOver::Current().currentLevelData, 2);
    // Drops the level generated for index 2; otherwise the last check could find that one instead
    // of judging the load of index 5.
    Snake::RunCarryOver::Current().currentLevelData.reset();
    SDLevelManager& played = Load(5);
    ExpectLaidOut(*played.m_currentLevel, only, 5);
    EXPECT_FALSE(Snake::RunCarryOver::Current().currentLevelData.has_value());
    content::DesignedLevels::Reload();
}
