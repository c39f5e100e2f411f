#include "scenes/GameScenes.h"

#include "platform/core/GameObject.h"

namespace scenes {

void RegisterGameScenes(platform::SceneManager& scenes) {
    // The first scene: for now an empty stage the frame loop can run.
    scenes.RegisterScene(FIRST_SCENE, [] { platform::GameObject::Create("Boot"); });
}

} // namespace scenes
