#include "ui/UIArt.h"

#include <cmath>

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

namespace {
float Edge(float d) { return Mathf::Clamp01(0.5f - d); }

// A gold coin with a darker rim and a raised centre.
TexturePtr Coin(int n) {
    auto t = std::make_shared<Texture>(n, n, Color::Clear());
    float c = n * 0.5f, r = c - 1;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float d = std::hypot(x + .5f - c, y + .5f - c);
            float a = Edge(d - r);
            Color rim(0.85f, 0.55f, 0.05f, a), face(1.f, 0.82f, 0.2f, a), shine(1.f, 0.95f, 0.6f, a);
            Color col = d > r * 0.78f ? rim : (y > c + r * 0.2f && x < c ? shine : face);
            t->SetPixel(x, y, col);
        }
    t->wrapMode = WrapMode::Clamp;
    return t;
}

// A cut diamond: a cyan rhombus with lighter upper facets.
TexturePtr Diamond(int n) {
    auto t = std::make_shared<Texture>(n, n, Color::Clear());
    float c = n * 0.5f;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float px = x + .5f - c, py = y + .5f - c * 1.1f;
            // Wide top (table), pointed bottom.
            float top = py - c * 0.45f, body = std::fabs(px) / (c - 1) + (py < 0 ? -py / (c * 1.0f) : py / (c * 0.5f)) - 1;
            float a = std::min(Edge(body * c * 0.7f), Edge(top));
            Color col = py > 0 ? (px < 0 ? Color(0.7f, 0.97f, 1, a) : Color(0.45f, 0.88f, 1, a))
                               : (px < 0 ? Color(0.2f, 0.75f, 0.98f, a) : Color(0.1f, 0.55f, 0.9f, a));
            t->SetPixel(x, y, col);
        }
    t->wrapMode = WrapMode::Clamp;
    return t;
}
} // namespace

const std::shared_ptr<IconSheet>& UIArt::Icons() {
    static std::shared_ptr<IconSheet> sheet = [] {
        auto s = std::make_shared<IconSheet>();
        s->push_back(Sprite::Create(Coin(64)));
        s->push_back(Sprite::Create(Diamond(64)));
        return s;
    }();
    return sheet;
}

void UIArt::Install() { Label::SetDefaultIconSheet(Icons()); }

} // namespace Zuv
