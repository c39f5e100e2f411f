/*
 * Draws the menus' shared shapes and icons in code. The fixed ones are built on first use and kept
 * in function statics, while FramedPanel makes a new texture at every call, so callers should keep
 * its result.
 */
#include "ui/UIArt.h"

#include <cmath>

#include "ui/IconArt.h"
#include "platform/ui/ProceduralSprites.h"

namespace Zuv {

using namespace platform;

const SpritePtr& UIArt::Panel() {
    static SpritePtr s = ProceduralSprites::RoundedRect(96, 36);
    return s;
}

const SpritePtr& UIArt::Circle() {
    static SpritePtr s = ProceduralSprites::Circle(160);
    return s;
}

const SpritePtr& UIArt::Pill() {
    static SpritePtr s = ProceduralSprites::RoundedRect(128, 63);
    return s;
}

const std::shared_ptr<IconSheet>& UIArt::Icons() {
    static std::shared_ptr<IconSheet> sheet = [] {
        auto s = std::make_shared<IconSheet>();
        // The push order sets the tag numbers and must match ICON_PRICE and ICON_DIAMOND.
        s->push_back(Sprite::Create(content::IconArt::PriceBadge(64)));
        s->push_back(Sprite::Create(content::IconArt::Diamond(64)));
        return s;
    }();
    return sheet;
}

const SpritePtr& UIArt::GameIcon() {
    static SpritePtr s = Sprite::Create(content::IconArt::GameIcon(128));
    return s;
}

SpritePtr UIArt::FramedPanel(Color edge, Color fill, float border) {
    constexpr int N = 96;
    constexpr float R = 36;
    auto t = std::make_shared<Texture>(N, N, Color::Clear());
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            const float qx = std::fabs(x + .5f - N * 0.5f) - (N * 0.5f - R),
                        qy = std::fabs(y + .5f - N * 0.5f) - (N * 0.5f - R);
            // Signed distance to the rounded edge, negative inside. At x=0, y=48: qx=35.5,
            // qy=-11.5, so d=-0.5 and the pixel is fully covered.
            const float d =
                std::hypot(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - R;
            // With border 4, that pixel has inner 0 and takes the edge colour; at x=4, d=-4.5
            // gives inner 1, the fill.
            const float outer = Mathf::Clamp01(0.5f - d), inner = Mathf::Clamp01(0.5f - (d + border));
            Color c = Lerp(edge, fill, inner);
            c.a = outer * Mathf::Lerp(edge.a, fill.a, inner);
            t->SetPixel(x, y, c);
        }
    t->wrapMode = WrapMode::Clamp;
    t->MarkDirty();
    // Slices of 37 pixels hold the whole corner curve, leaving 22 in the middle to stretch.
    return Sprite::Create(t, Vector4(R + 1, R + 1, R + 1, R + 1));
}

void UIArt::Install() {
    Label::SetDefaultIconSheet(Icons());
}

} // namespace Zuv
