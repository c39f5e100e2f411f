// Builds the level track of the game scene: six recyclable tube segments with trail surfaces, the end
// piece, a fixed tail behind the start, the begin point and the ring holder.
#pragma once
#include "platform/core/Transform.h"
#include "platform/render/Texture.h"

namespace Snake {
class SDLevelEntity;
class SDObstacleResources;
} // namespace Snake

namespace content {

class TrackRecipe {
public:
    static Snake::SDLevelEntity* Build(platform::Transform* parent, Snake::SDObstacleResources* resources);
    // The mark stamped into the trail map: a soft dark oval.
    static platform::TexturePtr StampTexture();
    // The clean trail map every segment starts from and returns to when recycled: white, untouched.
    static platform::TexturePtr CleanSurface();
};

} // namespace content
