// Registers every scene of the game with the scene manager; the executable opens FIRST_SCENE (or
// DIRECT_FIRST_SCENE for a developer's start straight into the game).
#pragma once
#include "platform/core/SceneManager.h"

namespace scenes {

inline constexpr const char* FIRST_SCENE = "BootScene";
inline constexpr const char* DIRECT_FIRST_SCENE = "DirectBootScene";

// Also puts the game's services into their places in the bootstrap.
void RegisterGameScenes(platform::SceneManager& scenes);

} // namespace scenes
