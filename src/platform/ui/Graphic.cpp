/*
 * Holds what the layout pass recorded about a widget, and uses its stamp to tell whether that
 * record belongs to the latest pass.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasSystem.h"

namespace platform {

RectTransform* Graphic::rectTransform() const {
    if (!m_rect) m_rect = GetComponent<RectTransform>();
    return m_rect;
}

int Graphic::depth() const {
    auto* sys = CanvasSystem::Get();
    // A widget the latest pass skipped still carries an older stamp, so it reads as undrawn
    // without anyone having to reset it; canvas() relies on the same test.
    return (sys && m_stamp == sys->layoutStamp()) ? m_depth : -1;
}

Canvas* Graphic::canvas() const { return depth() >= 0 ? m_canvas : nullptr; }

bool Graphic::IsRaycastLocationValid(Vector2 pixel) const {
    if (!m_groupBlocks) return false;
    return !m_clip.active || m_clip.rect.Contains(pixel);
}

void Graphic::SetLayoutState(Canvas* canvas, int depth, unsigned stamp, float alpha, bool blocks,
                             bool interactable, const ClipRect& clip) {
    m_canvas = canvas;
    m_depth = depth;
    m_stamp = stamp;
    m_inheritedAlpha = alpha;
    m_groupBlocks = blocks;
    m_groupInteractable = interactable;
    m_clip = clip;
}

} // namespace platform
