/*
 * Loads the game scene for tests and runs it until play can start, or reports that the frames ran
 * out.
 */
#include "support/GameSceneFixture.h"

#include "gameplay/SDLevelManager.h"
#include "scenes/GameScenes.h"
#include "scenes/IngameScene.h"

namespace testsupport {

void GameSceneFixture::SetUp() {
    SceneFixture::SetUp();
    scenes::RegisterGameScenes(engine->scenes());
}

::testing::AssertionResult GameSceneFixture::LoadGameScene(int frames) {
    engine->scenes().LoadSceneNow(scenes::INGAME_SCENE);
    using Snake::SDLevelManager;
    if (host->RunUntil([] { return SDLevelManager::I && SDLevelManager::I->IsGameReady(); }, frames))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the game scene's run was not ready within " << frames << " frames";
}

} // namespace testsupport
