/*
 * Turns a sprite, or a plain coloured rectangle when there is none, into quads and triangles.
 * Populate settles the rectangle and the colour once, then hands them to the path for the image
 * type. Each path cuts texture coordinates in step with positions, so a partly filled sprite is
 * uncovered rather than squeezed. The touch test uses the same DrawRect as drawing, so both agree
 * on where the sprite lies.
 */
#include "platform/ui/Image.h"

#include <cmath>

namespace platform {

Rect Image::DrawRect() const {
    Rect r = rectTransform()->worldRect();
    const SpritePtr& s = overrideSprite();
    // Sliced images skip the aspect fit because they are meant to stretch, and the height checks
    // keep the divisions below from dividing by zero. The sprite shrinks along one axis and the
    // pivot shares out the spare room: a 200x100 sprite in a 100x100 rectangle gets h = 50, and a
    // pivot y of 0.5 moves it up by 25.
    if (preserveAspect && s && type != Type::Sliced && s->rect().size.y > 0 && r.size.y > 0) {
        float spriteAspect = s->rect().size.x / s->rect().size.y, rectAspect = r.size.x / r.size.y;
        if (spriteAspect > rectAspect) {
            float h = r.size.x / spriteAspect;
            r.min.y += (r.size.y - h) * rectTransform()->pivot().y;
            r.size.y = h;
        } else {
            float w = r.size.y * spriteAspect;
            r.min.x += (r.size.x - w) * rectTransform()->pivot().x;
            r.size.x = w;
        }
    }
    return r;
}

bool Image::IsRaycastLocationValid(Vector2 pixel) const {
    if (!Graphic::IsRaycastLocationValid(pixel)) return false;
    const SpritePtr& s = overrideSprite();
    // With no threshold or no texture to sample, the whole rectangle takes touches.
    if (alphaHitTestMinimumThreshold <= 0 || !s || !s->texture()) return true;
    Rect r = DrawRect();
    if (r.size.x <= 0 || r.size.y <= 0) return false;
    Vector2 t = (pixel - r.min) / r.size;
    Vector2 px = s->rect().min + t * s->rect().size;
    // At the far edge t reaches 1 and px can equal the texture width, one past the last pixel,
    // hence the clamp.
    int x = Mathf::Clamp(int(px.x), 0, s->texture()->width() - 1);
    int y = Mathf::Clamp(int(px.y), 0, s->texture()->height() - 1);
    return s->texture()->GetPixel(x, y).a >= alphaHitTestMinimumThreshold;
}

void Image::Populate(UIDrawBuilder& out) {
    Rect r = DrawRect();
    Color c = DrawColor(m_color);
    const SpritePtr& s = overrideSprite();
    // A sliced image without a sprite or without borders falls through to the single quad below,
    // so PopulateSliced can rely on a sprite being there.
    if (type == Type::Sliced && s && s->border() != Vector4(0)) return PopulateSliced(out, r, c);
    if (type == Type::Filled) return PopulateFilled(out, r, c);
    const Texture* tex = s ? s->texture().get() : nullptr;
    out.Quad(tex, r, s ? s->uvMin() : Vector2(0), s ? s->uvMax() : Vector2(1), c);
}

void Image::PopulateSliced(UIDrawBuilder& out, const Rect& r, Color c) {
    const SpritePtr& s = overrideSprite();
    const Texture* tex = s->texture().get();
    Vector4 b = s->border(); // left, bottom, right, top in sprite pixels
    // Sprite pixels to window pixels: the reference canvas draws 100 sprite pixels per unit at scale 1.
    float k = rectTransform()->canvasScale() * (100.f / s->pixelsPerUnit()) / std::max(pixelsPerUnitMultiplier, 1e-3f);
    // With a canvas scale of 0.5, 100 pixels per unit and a multiplier of 2, k is 0.25 and a 24
    // pixel border is drawn 6 window pixels thick.
    Vector2 lo(b.x * k, b.y * k), hi(b.z * k, b.w * k);
    // Borders larger than the rectangle shrink together.
    for (int a = 0; a < 2; ++a) {
        float sum = lo[a] + hi[a];
        // Borders of 30 and 30 in a width of 40 become 20 and 20, so the middle column closes to
        // zero instead of the corners overlapping.
        if (sum > r.size[a] && sum > 0) lo[a] *= r.size[a] / sum, hi[a] *= r.size[a] / sum;
    }
    float xs[4] = {r.xMin(), r.xMin() + lo.x, r.xMax() - hi.x, r.xMax()};
    float ys[4] = {r.yMin(), r.yMin() + lo.y, r.yMax() - hi.y, r.yMax()};
    Vector2 uv0 = s->uvMin(), uv1 = s->uvMax();
    Vector2 texSize(tex ? tex->width() : 1, tex ? tex->height() : 1);
    // The texture cuts use the unscaled border, so a shrunken corner still shows its whole piece
    // of the sprite.
    float us[4] = {uv0.x, uv0.x + b.x / texSize.x, uv1.x - b.z / texSize.x, uv1.x};
    float vs[4] = {uv0.y, uv0.y + b.y / texSize.y, uv1.y - b.w / texSize.y, uv1.y};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            out.Quad(tex, Rect(xs[x], ys[y], xs[x + 1] - xs[x], ys[y + 1] - ys[y]), {us[x], vs[y]},
                     {us[x + 1], vs[y + 1]}, c);
}

void Image::PopulateFilled(UIDrawBuilder& out, const Rect& r, Color c) {
    if (m_fillAmount <= 0) return;
    if (fillMethod == FillMethod::Radial360) return PopulateRadial(out, r, c);
    const SpritePtr& s = overrideSprite();
    const Texture* tex = s ? s->texture().get() : nullptr;
    Vector2 uv0 = s ? s->uvMin() : Vector2(0), uv1 = s ? s->uvMax() : Vector2(1);
    Rect f = r;
    int a = fillMethod == FillMethod::Horizontal ? 0 : 1;
    float keep = r.size[a] * m_fillAmount, uvKeep = (uv1[a] - uv0[a]) * m_fillAmount;
    // The kept part hugs its origin. With a width of 200 and an amount of 0.25, keep is 50: from
    // the right the quad starts at 150 and shows the last quarter of the sprite, from the left it
    // starts at 0 and shows the first quarter.
    if (fillOrigin == ORIGIN_RIGHT_OR_TOP) {
        f.min[a] = r.min[a] + r.size[a] - keep;
        uv0[a] = uv1[a] - uvKeep;
    } else {
        uv1[a] = uv0[a] + uvKeep;
    }
    f.size[a] = keep;
    out.Quad(tex, f, uv0, uv1, c);
}

// A fan from the centre: the wedge of the rectangle between the start angle and start + amount * 360.
void Image::PopulateRadial(UIDrawBuilder& out, const Rect& r, Color c) {
    const SpritePtr& s = overrideSprite();
    const Texture* tex = s ? s->texture().get() : nullptr;
    Vector2 uv0 = s ? s->uvMin() : Vector2(0), uv1 = s ? s->uvMax() : Vector2(1);
    static constexpr float START[4] = {270, 0, 90, 180}; // bottom, right, top, left (degrees, CCW from +x)
    float start = START[Mathf::Clamp(fillOrigin, 0, 3)] * Mathf::Deg2Rad;
    float sweep = m_fillAmount * 2 * Mathf::PI * (fillClockwise ? -1.f : 1.f);
    // Point on the square [-1,1]^2 at angle `a`, mapped into the rectangle.
    auto vertexAt = [&](Vector2 q) {
        Vector2 t = (q + Vector2(1)) * 0.5f;
        return UIVertex{r.min + t * r.size, uv0 + t * (uv1 - uv0), c};
    };
    // Dividing by the larger component pushes the direction out to the square's edge: 45 degrees
    // gives (1, 1), 0 degrees gives (1, 0).
    auto onSquare = [](float a) {
        Vector2 d(std::cos(a), std::sin(a));
        return d / std::max(std::fabs(d.x), std::fabs(d.y));
    };
    UIVertex centre = vertexAt(Vector2(0));
    // Break the sweep at the square's corners (odd multiples of 45 degrees) so every piece is a triangle.
    float a = start, end = start + sweep, dir = sweep < 0 ? -1.f : 1.f;
    const float quarter = Mathf::PI * 0.5f, eighth = Mathf::PI * 0.25f;
    Vector2 prev = onSquare(a);
    // A full turn from the middle of an edge takes five pieces, four corners and the end, so the
    // guard of six only stops a runaway loop. A clockwise quarter from the bottom runs from 270 to
    // 180 degrees: the first triangle stops at the corner at 225, the second at 180.
    for (int guard = 0; guard < 6 && (end - a) * dir > 1e-5f; ++guard) {
        float k = (a - eighth) / quarter;
        // The small offset makes an angle that already lies on a corner, give or take rounding,
        // move on to the next corner instead of yielding an empty piece.
        float nextCorner = (dir > 0 ? std::floor(k + 1e-4f) + 1 : std::ceil(k - 1e-4f) - 1) * quarter + eighth;
        float next = (nextCorner - end) * dir < 0 ? nextCorner : end;
        Vector2 q = onSquare(next);
        // Clockwise sweeps swap the two outer points so that the triangles wind the same way in
        // both directions.
        if (dir < 0)
            out.Triangle(tex, centre, vertexAt(q), vertexAt(prev));
        else
            out.Triangle(tex, centre, vertexAt(prev), vertexAt(q));
        prev = q;
        a = next;
    }
}

} // namespace platform
