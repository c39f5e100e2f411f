// A rectangle of a texture drawn by images and inline in labels, with an optional nine-slice border.
#pragma once
#include <memory>

#include "platform/render/Texture.h"
#include "platform/ui/RectTransform.h"

namespace platform {

class Sprite {
public:
    // `rect` in texture pixels; `border` = left, bottom, right, top in texture pixels.
    static std::shared_ptr<Sprite> Create(TexturePtr texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = 100, Vector4 border = Vector4(0));
    // The whole texture.
    static std::shared_ptr<Sprite> Create(TexturePtr texture, Vector4 border = Vector4(0));

    const TexturePtr& texture() const { return m_texture; }
    Rect rect() const { return m_rect; }
    Vector2 pivot() const { return m_pivot; }
    float pixelsPerUnit() const { return m_pixelsPerUnit; }
    Vector4 border() const { return m_border; }
    Rect bounds() const { return {Vector2(0), m_rect.size / m_pixelsPerUnit}; } // in world units
    // Texture coordinates of the rectangle (min, max).
    Vector2 uvMin() const;
    Vector2 uvMax() const;

private:
    TexturePtr m_texture;
    Rect m_rect;
    Vector2 m_pivot{0.5f};
    float m_pixelsPerUnit = 100;
    Vector4 m_border{0};
};

using SpritePtr = std::shared_ptr<Sprite>;

} // namespace platform
