/*
 * Computes each shape as a signed distance from its outline and turns that into alpha, with a fade
 * one pixel wide across the edge. The gradient alone sets its alpha directly from the height.
 */
#include "platform/ui/ProceduralSprites.h"

#include <cmath>

namespace platform {

namespace {
// Coverage of a signed distance (negative inside) over one pixel.
float Edge(float d) { return Mathf::Clamp01(0.5f - d); }
} // namespace

SpritePtr ProceduralSprites::RoundedRect(int size, int radius) {
    const float r = float(radius), half = size * 0.5f;
    auto tex = Draw(size, size, [&](float x, float y) {
        // Distances are taken from the centres of the corner circles: for size 64 and radius 24
        // these lie 8 pixels from the middle on each axis.
        float qx = std::fabs(x - half) - (half - r), qy = std::fabs(y - half) - (half - r);
        float out = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - r;
        return Edge(out);
    });
    // One pixel more than the radius keeps the whole curve inside the corner slices; radius 24 in
    // 64 pixels leaves 14 to stretch.
    float b = float(radius) + 1;
    return Sprite::Create(tex, Vector4(b, b, b, b));
}

SpritePtr ProceduralSprites::Circle(int size) {
    const float c = size * 0.5f;
    return Sprite::Create(Draw(size, size, [&](float x, float y) { return Edge(std::hypot(x - c, y - c) - c + 1); }));
}

SpritePtr ProceduralSprites::Ring(int size, float thickness) {
    const float c = size * 0.5f, outer = c - 1, inner = outer * (1 - thickness);
    return Sprite::Create(Draw(size, size, [&](float x, float y) {
        float d = std::hypot(x - c, y - c);
        // The smaller coverage keeps only what is inside the outer circle and outside the inner
        // one.
        return std::min(Edge(d - outer), Edge(inner - d));
    }));
}

SpritePtr ProceduralSprites::Diamond(int size) {
    const float c = size * 0.5f;
    return Sprite::Create(Draw(size, size, [&](float x, float y) {
        // The factor 0.7071, one over the square root of two, turns the excess of |x| + |y| into
        // the distance perpendicular to the slanted edge.
        float d = (std::fabs(x - c) + std::fabs(y - c) - (c - 1)) * 0.7071f;
        return Edge(d);
    }));
}

SpritePtr ProceduralSprites::Gradient(int height, float bottomAlpha) {
    return Sprite::Create(Draw(4, height, [&](float, float y) {
        return bottomAlpha + (1 - bottomAlpha) * (y / float(height));
    }));
}

} // namespace platform
