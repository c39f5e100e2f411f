/*
 * Paints the icon pixel by pixel into a texture and writes it out as a PNG. Shapes are given as
 * signed distances, turned into soft-edged coverage and blended over what is already there, so the
 * order of drawing decides what lies on top: panel, depth rings, broken ring, then the snake.
 * Measures are mostly fractions of the size, which keeps the picture alike at different
 * resolutions.
 */
#include "content/AppIcon.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Texture.h"
#include "platform/storage/Files.h"
#include "ui/UIArt.h"

namespace content {

using platform::Color;

namespace {
constexpr float PI = 3.14159265f;

// Alpha takes the larger of the two values, so a faint layer never makes an opaque pixel more
// transparent.
Color Over(Color dst, Color src, float coverage) {
    const float a = std::clamp(coverage, 0.f, 1.f) * src.a;
    return {dst.r + (src.r - dst.r) * a, dst.g + (src.g - dst.g) * a, dst.b + (src.b - dst.b) * a,
            std::max(dst.a, a)};
}

// Coverage of a shape whose signed distance (pixels, negative inside) is d.
float Cover(float d) {
    // The edge is one pixel wide: d = -0.5 gives 1, d = 0 gives 0.5, d = 0.5 gives 0.
    return std::clamp(0.5f - d, 0.f, 1.f);
}
} // namespace

bool AppIcon::Write(int size, const std::string& path) {
    // A size out of range also returns false, before anything is drawn or written.
    if (size < 16 || size > 4096) return false;
    platform::Texture tex(size, size, Color::Clear());
    const float s = static_cast<float>(size), c = s * 0.5f;
    const float corner = s * 0.2f, half = s * 0.5f - 1;
    const float ringR = s * 0.3f, ringW = s * 0.07f;
    const float gapAt = -PI * 0.5f, gapHalf = 0.42f; // the gap faces down, where the snake rides
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float px = x + 0.5f - c, py = y + 0.5f - c;
            Color col = Color::Clear();
            // The rounded panel.
            const float qx = std::fabs(px) - (half - corner), qy = std::fabs(py) - (half - corner);
            // Distance to a rounded square: the hypot part rules past the corner centres, the min
            // part deep inside. At size 100, px = 48.5 near the middle row gives 19.5 - 20 = -0.5,
            // still fully covered.
            const float box =
                std::hypot(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - corner;
            col = Over(col, Zuv::UIArt::PANEL, Cover(box));
            const float r = std::hypot(px, py), a = std::atan2(py, px);
            // The tube's depth rings, fading toward the centre.
            for (int k = 1; k <= 3; ++k) {
                // Radii are 0.33, 0.24 and 0.15 of the size, at strengths 0.43, 0.31 and 0.19.
                const float rr = s * (0.42f - 0.09f * static_cast<float>(k));
                col = Over(col, Zuv::UIArt::COOL,
                           Cover(std::fabs(r - rr) - s * 0.008f) * (0.55f - 0.12f * k) * Cover(box));
            }
            // The ring with its gap.
            float off = std::fabs(std::remainder(a - gapAt, 2 * PI));
            // The remainder wraps the angle difference into -PI..PI, so the jump in atan2 at the
            // left side does not matter. The gap spans 0.84 radians in all.
            if (off > gapHalf) col = Over(col, Zuv::UIArt::HOT, Cover(std::fabs(r - ringR) - ringW * 0.5f));
            tex.SetPixel(x, y, col);
        }
    // The snake: balls shrinking along a curl that passes through the gap.
    for (int i = 7; i >= 0; --i) {
        // t runs from 0 at the head to 1 at the tail; counting down paints the head last, on top.
        const float t = static_cast<float>(i) / 7.f;
        // The angle goes from 0.36 before the gap's middle to 2.04 past it while the radius
        // shrinks to 0.45 of the ring's.
        const float a = gapAt + (t - 0.15f) * 2.4f, rr = ringR * (1.0f - 0.55f * t);
        const float bx = c + std::cos(a) * rr, by = c + std::sin(a) * rr;
        const float br = s * (0.075f - 0.04f * t);
        const Color ball = i == 0 ? Zuv::UIArt::ACCENT : Color(1.0f, 0.86f - 0.25f * t, 0.3f, 1);
        // Only the ball's surroundings are visited, with 2 pixels to spare for the soft edge,
        // clipped to the texture.
        for (int y = std::max(0, static_cast<int>(by - br - 2));
             y < std::min(size, static_cast<int>(by + br + 2)); ++y)
            for (int x = std::max(0, static_cast<int>(bx - br - 2));
                 x < std::min(size, static_cast<int>(bx + br + 2)); ++x) {
                const float d = std::hypot(x + 0.5f - bx, y + 0.5f - by) - br;
                // A lighter top-left for the ball's shine.
                const float shine = std::clamp(
                    1 - std::hypot(x + 0.5f - (bx - br * 0.35f), y + 0.5f - (by + br * 0.35f)) / br, 0.f,
                    1.f);
                Color b = Over(ball, Color(1, 1, 1, 1), shine * 0.45f);
                tex.SetPixel(x, y, Over(tex.GetPixel(x, y), b, Cover(d)));
            }
    }
    return platform::Files::WriteAllBytes(path, tex.EncodeToPNG());
}

} // namespace content
