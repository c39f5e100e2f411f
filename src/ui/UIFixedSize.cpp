/*
 * Rescales the element when the image's override sprite changes, starting from the scale saved in
 * Awake so that repeated changes do not add up.
 */
#include "ui/UIFixedSize.h"

#include "platform/core/GameObject.h"

namespace Zuv {

using namespace platform;

void UIFixedSize::Awake() {
    m_image = GetComponent<Image>();
    m_transform = GetComponent<RectTransform>();
    m_vOrgScale = transform().localScale();
    if (m_image) m_overrideSprite = m_image->overrideSprite();
}

void UIFixedSize::UpdateSize() {
    if (!m_image) return;
    const SpritePtr& shown = m_image->overrideSprite();
    if (shown == m_overrideSprite || !shown) return;
    m_overrideSprite = shown;
    Rect b = shown->bounds();
    float w = b.width(), h = b.height();
    if (w <= 0 || h <= 0) return;
    // The longer side keeps its scale: a 200 by 100 sprite gives (1, 0.5).
    Vector2 k = w > h ? Vector2(1, h / w) : Vector2(w / h, 1);
    transform().SetLocalScale({m_vOrgScale.x * k.x, m_vOrgScale.y * k.y, m_vOrgScale.z});
}

} // namespace Zuv
