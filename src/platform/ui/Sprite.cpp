/*
 * Builds sprites from a texture and a pixel rectangle, and converts that rectangle to texture
 * coordinates on request.
 */
#include "platform/ui/Sprite.h"

namespace platform {

std::shared_ptr<Sprite> Sprite::Create(TexturePtr texture, Rect rect, Vector2 pivot, float pixelsPerUnit,
                                       Vector4 border) {
    auto s = std::make_shared<Sprite>();
    s->m_texture = std::move(texture);
    s->m_rect = rect;
    s->m_pivot = pivot;
    // bounds() divides by this, so zero or less falls back to 100.
    s->m_pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
    s->m_border = border;
    return s;
}

std::shared_ptr<Sprite> Sprite::Create(TexturePtr texture, Vector4 border) {
    // The size is read before the texture is moved away; a null texture gets a 1 by 1 rectangle.
    Rect r(0, 0, texture ? float(texture->width()) : 1.f, texture ? float(texture->height()) : 1.f);
    return Create(std::move(texture), r, {0.5f, 0.5f}, 100, border);
}

Vector2 Sprite::uvMin() const {
    if (!m_texture) return Vector2(0);
    return m_rect.min / Vector2(m_texture->width(), m_texture->height());
}

Vector2 Sprite::uvMax() const {
    if (!m_texture) return Vector2(1);
    return m_rect.max() / Vector2(m_texture->width(), m_texture->height());
}

} // namespace platform
