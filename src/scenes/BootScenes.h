// The scenes on the way into the game: the first scene (the logo, with the bootstrapper) and the loading
// scene, which prepares the game scene's content in the background while its bar fills.
#pragma once
#include <functional>
#include <vector>

namespace scenes {

inline constexpr const char* BOOT_SCENE = "BootScene";
inline constexpr const char* LOADING_SCENE = "LoadingScene";
// A developer's start: the bootstrapper runs, then the game scene loads at once.
inline constexpr const char* DIRECT_BOOT_SCENE = "DirectBootScene";

void BuildBootScene();
void BuildLoadingScene();
void BuildDirectBootScene();

// The game scene's preparation, one step per frame of a background load: procedural textures and
// meshes, skins, sounds and glyphs are made once per process; later loads find them ready.
std::vector<std::function<void()>> IngameLoadSteps();

} // namespace scenes
