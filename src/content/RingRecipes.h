// Builds the ring templates of the catalogue into prefabs: solid arcs tagged "Obstacle" as direct
// children of the root, deadly arcs and swinging blades tagged "DeathObj", a diamond slot per gap, and
// for the finish ring a "WinMarker" trigger across the tube. Also the broken-pieces prefab.
#pragma once
#include <memory>

#include "content/ObstacleCatalogue.h"
#include "platform/core/Prefab.h"
#include "platform/render/Material.h"

namespace Snake {
class SDObstacleResources;
}

namespace content {

class RingRecipes {
public:
    static platform::Prefab Ring(const ObstacleDef& def, int index, bool finish);
    // Pieces flying apart where a ring broke; they vanish after a moment.
    static std::shared_ptr<const platform::Prefab> BrokenPieces();
    // Shared by every broken piece of the current engine; the run controller recolours it in fever mode
    // (its m_brokenMat).
    static platform::MaterialPtr BrokenMaterial();
    static platform::MaterialPtr DeadlyMaterial();
    // Fills a catalogue component from the parsed catalogue.
    static void Install(Snake::SDObstacleResources& resources, const CatalogueDef& catalogue);
    // assets/obstacles.json into the component; false (with the reason) when the file is bad.
    static bool InstallFromAssets(Snake::SDObstacleResources& resources, std::string* error = nullptr);
};

} // namespace content
