// Registers every scene of the game with the scene manager; the executable opens FIRST_SCENE.
#pragma once
#include "platform/core/SceneManager.h"

namespace scenes {

inline constexpr const char* FIRST_SCENE = "BootScene";

void RegisterGameScenes(platform::SceneManager& scenes);

} // namespace scenes
