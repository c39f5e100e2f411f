// White anti-aliased shapes drawn on the CPU (rounded panels, circles, rings, diamonds) so that the menus
// need no image files; images tint them with their colour.
#pragma once
#include "platform/ui/Sprite.h"

namespace platform {

class ProceduralSprites {
public:
    // A rounded rectangle `size` pixels square with corner `radius`, nine-sliced at the radius.
    static SpritePtr RoundedRect(int size = 64, int radius = 24);
    static SpritePtr Circle(int size = 128);
    // A ring of relative thickness `thickness` (0..1 of the radius).
    static SpritePtr Ring(int size = 128, float thickness = 0.2f);
    static SpritePtr Diamond(int size = 64);
    // A soft vertical gradient from opaque white at the top to `bottomAlpha`.
    static SpritePtr Gradient(int height = 64, float bottomAlpha = 0.f);
    // Draws `coverage(x, y)` (pixel centres, 0..1) into a new white texture.
    template <class F>
    static TexturePtr Draw(int w, int h, F coverage) {
        auto t = std::make_shared<Texture>(w, h, Color::Clear());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) t->SetPixel(x, y, Color(1, 1, 1, Mathf::Clamp01(coverage(x + .5f, y + .5f))));
        t->wrapMode = WrapMode::Clamp;
        t->MarkDirty();
        return t;
    }
};

} // namespace platform
