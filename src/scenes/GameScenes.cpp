#include "scenes/GameScenes.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "scenes/IngameScene.h"
#include "services/FacebookHandler.h"
#include "services/ZuvAttribution.h"
#include "services/ZuvNativeShare.h"
#include "ui/theLocalizer.h"

namespace scenes {

void RegisterGameScenes(platform::SceneManager& scenes) {
    // The first scene hands over to the game scene at the end of its first frame.
    scenes.RegisterScene(FIRST_SCENE, [] {
        platform::GameObject::Create("Boot");
        // Process-wide services that outlive every scene load.
        Zuv::theLocalizer::Initialize();
        Facebook::FacebookHandler::Initialize();
        Zuv::ZuvNativeShare::Initialize();
        Zuv::ZuvAttribution::Initialize();
        platform::Engine::Current().scenes().LoadScene(INGAME_SCENE);
    });
    scenes.RegisterScene(INGAME_SCENE, BuildIngameScene);
}

} // namespace scenes
