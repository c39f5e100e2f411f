#include "scenes/GameScenes.h"

#include "scenes/BootScenes.h"
#include "scenes/IngameScene.h"
#include "services/ZuvGameLoader.h"

namespace scenes {

// The first scene (logo and bootstrap) adds the loading scene, which brings in the game scene once that
// is prepared and a second has passed; every run then reloads the game scene.
void RegisterGameScenes(platform::SceneManager& scenes) {
    Zuv::RegisterBootServices();
    static_assert(std::string_view(FIRST_SCENE) == BOOT_SCENE);
    static_assert(std::string_view(DIRECT_FIRST_SCENE) == DIRECT_BOOT_SCENE);
    scenes.RegisterScene(BOOT_SCENE, BuildBootScene);
    scenes.RegisterScene(LOADING_SCENE, BuildLoadingScene);
    scenes.RegisterScene(DIRECT_BOOT_SCENE, BuildDirectBootScene);
    scenes.RegisterScene(platform::SceneDef{INGAME_SCENE, BuildIngameScene, IngameLoadSteps()});
}

} // namespace scenes
