// Icons drawn on the CPU from the game's own art: the run's diamond (the labels' icon sheet), a lit
// snake-skin chain wearing the skin's ball texture, a view down a tube wearing a pipe skin's texture and
// haze, and the game icon.
#pragma once
#include "platform/render/Texture.h"

namespace content {

// The run's diamond pickup: its material colour and glow, shared by the mesh and its icons.
struct DiamondLook {
    static constexpr platform::Color COLOR{0.45f, 0.9f, 1.f, 0.92f};
    static constexpr platform::Color EMISSION{0.12f, 0.3f, 0.4f, 1};
};

class IconArt {
public:
    // The six-sided diamond seen from the side, lit like the pickup.
    static platform::TexturePtr Diamond(int size);
    // The price badge: the diamond on a round token of the diamond's darker shade.
    static platform::TexturePtr PriceBadge(int size);
    // Three lit balls of the snake (tail to head, the head with eyes) wearing `ball`, the skin's texture.
    static platform::TexturePtr SnakeSkin(const platform::Texture& ball, int size);
    // Looking down the tube: `pipe` wrapped around the wall in perspective, fading into `haze`.
    static platform::TexturePtr PipeSkin(const platform::Texture& pipe, platform::Color haze, int size);
    static platform::TexturePtr GameIcon(int size);
};

} // namespace content
