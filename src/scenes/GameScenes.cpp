#include "scenes/GameScenes.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "scenes/IngameScene.h"
#include "services/ZuvCrossPromotionHandler.h"
#include "ui/theLocalizer.h"

namespace scenes {

void RegisterGameScenes(platform::SceneManager& scenes) {
    // The first scene hands over to the game scene at the end of its first frame.
    scenes.RegisterScene(FIRST_SCENE, [] {
        platform::GameObject::Create("Boot");
        // Process-wide services that outlive every scene load.
        Zuv::theLocalizer::Initialize();
        Zuv::ZuvCrossPromotionHandler::Initialize();
        platform::Engine::Current().scenes().LoadScene(INGAME_SCENE);
    });
    scenes.RegisterScene(INGAME_SCENE, BuildIngameScene);
}

} // namespace scenes
