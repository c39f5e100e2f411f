// The game scene, assembled from content as an editor would save it: run controller, snake rig, camera,
// track, woodpecker, level digits, popups, run overlay, effects, sounds and skins.
#pragma once

namespace scenes {

inline constexpr const char* INGAME_SCENE = "IngameScene";

// Builds every object of one load of the game scene.
void BuildIngameScene();

} // namespace scenes
