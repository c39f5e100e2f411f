#include "ui/IconArt.h"

#include <algorithm>
#include <cmath>

namespace content {

using namespace platform;

namespace {

constexpr float PI = 3.14159265f;

float Cover(float signedDistancePixels) {
    return Mathf::Clamp01(0.5f - signedDistancePixels);
}

Color Scale(Color c, float k) {
    return Color(c.r * k, c.g * k, c.b * k, c.a);
}

Color Clamp(Color c) {
    return Color(Mathf::Clamp01(c.r), Mathf::Clamp01(c.g), Mathf::Clamp01(c.b), Mathf::Clamp01(c.a));
}

// Source-over blend of `c` with coverage `a` onto the pixel.
void Blend(Texture& t, int x, int y, Color c, float a) {
    if (a <= 0) return;
    const Color d = t.GetPixel(x, y);
    const float ca = Mathf::Clamp01(a * c.a);
    const float oa = ca + d.a * (1 - ca);
    if (oa <= 0) return;
    auto mix = [&](float s, float dst) { return (s * ca + dst * d.a * (1 - ca)) / oa; };
    t.SetPixel(x, y, Color(mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), oa));
}

Vector3 Norm(Vector3 v) {
    return glm::normalize(v);
}

const Vector3 LIGHT = glm::normalize(Vector3(-0.45f, 0.65f, 0.6f)); // from the upper left, toward the viewer
const Vector3 HALF = glm::normalize(LIGHT + Vector3(0, 0, 1));      // between the light and the eye

// A tight highlight, by squaring (cheaper than pow for every pixel of every icon).
float Pow32(float x) {
    for (int i = 0; i < 5; ++i)
        x *= x;
    return x;
}

// Nearest texel of `t` at texture coordinates (u, v), repeating.
Color Sample(const Texture& t, float u, float v) {
    u -= std::floor(u);
    v -= std::floor(v);
    const int x = std::min(t.width() - 1, static_cast<int>(u * t.width()));
    const int y = std::min(t.height() - 1, static_cast<int>(v * t.height()));
    return t.GetPixel(x, y);
}

// One lit, textured ball centred at (cx, cy) with radius r (pixels), drawn over what is there.
void Ball(Texture& t, const Texture& skin, float cx, float cy, float r, float spin) {
    const int x0 = std::max(0, int(cx - r - 1)), x1 = std::min(t.width() - 1, int(cx + r + 1));
    const int y0 = std::max(0, int(cy - r - 1)), y1 = std::min(t.height() - 1, int(cy + r + 1));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float dx = (x + .5f - cx) / r, dy = (y + .5f - cy) / r;
            const float d2 = dx * dx + dy * dy;
            const float a = Cover((std::sqrt(d2) - 1) * r);
            if (a <= 0) continue;
            const Vector3 n(dx, dy, std::sqrt(std::max(0.f, 1 - d2)));
            const float u = 0.5f + std::atan2(n.x, n.z) / (2 * PI) + spin,
                        v = 0.5f + std::asin(Mathf::Clamp(n.y, -1.f, 1.f)) / PI;
            const Color albedo = Sample(skin, u, v);
            const float diffuse = 0.5f + 0.55f * std::max(0.f, glm::dot(n, LIGHT));
            const float spec = Pow32(std::max(0.f, glm::dot(n, HALF))) * 0.55f;
            Color c = Scale(albedo, diffuse);
            c = Clamp(Color(c.r + spec, c.g + spec, c.b + spec, 1));
            Blend(t, x, y, c, a);
        }
}

void Disc(Texture& t, float cx, float cy, float r, Color c) {
    for (int y = std::max(0, int(cy - r - 1)); y <= std::min(t.height() - 1, int(cy + r + 1)); ++y)
        for (int x = std::max(0, int(cx - r - 1)); x <= std::min(t.width() - 1, int(cx + r + 1)); ++x)
            Blend(t, x, y, c, Cover(std::hypot(x + .5f - cx, y + .5f - cy) - r));
}

// The diamond into `t`, centred at (cx, cy) with half-width r pixels.
void DrawDiamond(Texture& t, float cx, float cy, float r) {
    // The pickup's proportions: the lower tip is 1.2 times as far from the girdle as the upper one.
    const float top = r * 0.8f, bottom = r * 0.96f;
    const float girdle = cy + (bottom - top) * 0.5f;
    for (int y = 0; y < t.height(); ++y)
        for (int x = 0; x < t.width(); ++x) {
            const float px = x + .5f - cx, py = y + .5f - girdle;
            const float h = py > 0 ? top : bottom;
            const float f = std::abs(px) / r + std::abs(py) / h; // 1 on the outline
            const float a = Cover((f - 1) * std::min(r, h) * 0.7f);
            if (a <= 0) continue;
            // Three visible facets per half: the front one and one on each side, split at half the width.
            const float side = std::abs(px) > r * 0.45f ? Mathf::Sign(px) : 0.f;
            const float az = side * PI / 3;
            const Vector3 n = Norm(Vector3(std::sin(az), py > 0 ? 0.9f : -0.7f, std::cos(az)));
            const float lit = 0.45f + 0.6f * std::max(0.f, glm::dot(n, LIGHT));
            const float d = std::max(0.f, glm::dot(n, HALF)), d2 = d * d, d4 = d2 * d2;
            const float spec = d4 * d4 * d4 * 0.5f;
            const Color base = DiamondLook::COLOR, glow = DiamondLook::EMISSION;
            Color c(base.r * lit + glow.r + spec, base.g * lit + glow.g + spec, base.b * lit + glow.b + spec,
                    1);
            // Bright facet edges, as the pickup's flat faces catch the light.
            const float edge = std::min(std::abs(std::abs(px) - r * 0.45f), std::abs(py));
            if (edge < 0.9f) c = Lerp(c, Color::White(), 0.35f);
            Blend(t, x, y, Clamp(c), a);
        }
}

TexturePtr Blank(int size) {
    auto t = std::make_shared<Texture>(size, size, Color::Clear());
    t->wrapMode = WrapMode::Clamp;
    return t;
}

} // namespace

TexturePtr IconArt::Diamond(int size) {
    auto t = Blank(size);
    DrawDiamond(*t, size * 0.5f, size * 0.5f, size * 0.42f);
    t->MarkDirty();
    return t;
}

TexturePtr IconArt::PriceBadge(int size) {
    auto t = Blank(size);
    const float c = size * 0.5f;
    Disc(*t, c, c, c - 1, Scale(DiamondLook::COLOR, 0.7f));
    Disc(*t, c, c, c * 0.8f, Color(0.05f, 0.2f, 0.32f, 1));
    DrawDiamond(*t, c, c, c * 0.5f);
    t->MarkDirty();
    return t;
}

TexturePtr IconArt::SnakeSkin(const Texture& ball, int size) {
    auto t = Blank(size);
    const float s = static_cast<float>(size);
    // Tail to head along the diagonal, each ball in front of the one behind it.
    Ball(*t, ball, s * 0.24f, s * 0.26f, s * 0.15f, 0.1f);
    Ball(*t, ball, s * 0.42f, s * 0.42f, s * 0.19f, 0.3f);
    Ball(*t, ball, s * 0.63f, s * 0.62f, s * 0.27f, 0.f);
    // The head's big eyes, looking ahead.
    for (float side : {-1.f, 1.f}) {
        const float ex = s * (0.63f + side * 0.11f), ey = s * 0.7f;
        Disc(*t, ex, ey, s * 0.075f, Color(1, 1, 1, 1));
        Disc(*t, ex + s * 0.02f, ey + s * 0.015f, s * 0.038f, Color(0.05f, 0.05f, 0.08f, 1));
    }
    t->MarkDirty();
    return t;
}

TexturePtr IconArt::PipeSkin(const Texture& pipe, Color haze, int size) {
    auto t = Blank(size);
    const float c = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = (x + .5f - c) / c, dy = (y + .5f - c) / c;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float a = Cover((r - 1) * c);
            if (a <= 0) continue;
            // Depth along the tube grows as the wall closes in toward the vanishing point.
            const float depth = 0.35f / std::max(r, 0.02f);
            const float u = std::atan2(dy, dx) / (2 * PI) + 0.5f;
            Color wall = Sample(pipe, u, depth * 0.6f);
            const float shade = 0.55f + 0.45f * Mathf::Clamp01(0.5f - dy * 0.5f); // lit from above
            wall = Scale(wall, shade);
            const float fog = 1 - std::exp(-depth * 0.9f);
            Color col = Lerp(wall, haze, Mathf::Clamp01(fog));
            col.a = 1;
            Blend(*t, x, y, Clamp(col), a);
        }
    t->MarkDirty();
    return t;
}

TexturePtr IconArt::GameIcon(int size) {
    // A violet tube with a lime snake curling up its wall.
    auto tube = std::make_shared<Texture>(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            tube->SetPixel(x, y, y < 4 ? Color(0.45f, 0.33f, 0.95f, 1) : Color(0.3f, 0.2f, 0.7f, 1));
    auto t = PipeSkin(*tube, Color(0.1f, 0.05f, 0.25f, 1), size);
    auto lime = std::make_shared<Texture>(2, 2, Color(0.49f, 0.85f, 0.34f, 1));
    const float s = static_cast<float>(size);
    Ball(*t, *lime, s * 0.3f, s * 0.22f, s * 0.09f, 0);
    Ball(*t, *lime, s * 0.45f, s * 0.17f, s * 0.11f, 0);
    Ball(*t, *lime, s * 0.62f, s * 0.2f, s * 0.14f, 0);
    t->MarkDirty();
    return t;
}

} // namespace content
