// The menus' look: palette, procedural rounded panels and circles, and the icon sheet of the labels'
// <sprite=N> tags (0 the price badge, 1 the diamond, both drawn like the run's diamond pickup).
#pragma once
#include <memory>

#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"

namespace Zuv {

class UIArt {
public:
    static constexpr unsigned ICON_PRICE = 0;
    static constexpr unsigned ICON_DIAMOND = 1;

    static const platform::SpritePtr& Panel(); // rounded, nine-sliced
    static const platform::SpritePtr& Circle();
    static const platform::SpritePtr& Pill(); // fully rounded ends
    // A rounded, nine-sliced panel of `fill` inside an `edge` border `border` pixels wide, in its own
    // colours (the image stays white): node frames and tab headers.
    static platform::SpritePtr FramedPanel(platform::Color edge, platform::Color fill, float border);
    static const platform::SpritePtr& GameIcon();
    static const std::shared_ptr<platform::IconSheet>& Icons();
    // Makes the icon sheet the labels' default.
    static void Install();

    // Palette.
    static constexpr platform::Color BACKDROP{0.04f, 0.02f, 0.12f, 0.72f};
    static constexpr platform::Color PANEL{0.16f, 0.11f, 0.36f, 1};
    static constexpr platform::Color PANEL_EDGE{0.45f, 0.33f, 0.95f, 1};
    static constexpr platform::Color ACCENT{1.0f, 0.78f, 0.16f, 1}; // gold
    static constexpr platform::Color HOT{1.0f, 0.33f, 0.45f, 1};    // coral
    static constexpr platform::Color COOL{0.18f, 0.82f, 0.93f, 1};  // cyan
    static constexpr platform::Color GOOD{0.30f, 0.86f, 0.45f, 1};  // green
    static constexpr platform::Color MUTED{0.42f, 0.40f, 0.52f, 1};
    static constexpr platform::Color TEXT{1, 1, 1, 1};
    static constexpr platform::Color SHADOW{0.05f, 0.02f, 0.15f, 0.55f};
};

} // namespace Zuv
