// Booting the game: the first scene starts the process-wide services and hands over to the game scene.
#include <gtest/gtest.h>

#include "scenes/GameScenes.h"
#include "scenes/IngameScene.h"
#include "support/SceneFixture.h"
#include "ui/theLocalizer.h"

using GameBootTest = testsupport::SceneFixture;

TEST_F(GameBootTest, BootLoadsTheTextsAndKeepsThemAcrossTheGameScene) {
    scenes::RegisterGameScenes(engine->scenes());
    engine->scenes().LoadSceneNow(scenes::FIRST_SCENE);
    Step(2);
    EXPECT_EQ(engine->scenes().GetActiveScene().name, scenes::INGAME_SCENE);
    ASSERT_NE(Zuv::theLocalizer::I, nullptr);
    EXPECT_EQ(Zuv::theLocalizer::I->GetText("MB_YES"), "YES");
    EXPECT_FALSE(Zuv::theLocalizer::I->GetText("MB_WATCH").empty());
}
