// The track of the game scene: six recyclable tube segments with their trail surfaces, the end piece,
// the ring holder and the ring catalogue; and the designed levels.
#pragma once
#include <vector>

#include "progress/LevelData.h"
#include "gameplay/SDLevelEntity.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"

namespace scenes {

Snake::SDLevelEntity* BuildTrack(platform::Transform& root, const platform::MaterialPtr& pipe01,
                                 const platform::MaterialPtr& pipe02);
// Levels laid out by hand, by index (assets/levels/); an entry without rings is generated.
std::vector<Snake::LevelData> DesignedLevels();

} // namespace scenes
