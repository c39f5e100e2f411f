/*
 * Computes where a rectangle lies from its anchors, pivot and size, and keeps the Transform's
 * local position in step with that. Layout must run on a parent before its children, because a
 * child copies the parent's rectangle, pivot and scale. The stored results then serve the
 * conversions between local units and window pixels until the next pass.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/Transform.h"

namespace platform {

Vector2 RectTransform::AnchorReference() const {
    // The pivot picks a point between the anchors: anchors 0 and 1 with pivot 0.5 refer to the
    // parent's middle.
    Vector2 a = m_anchorMin + (m_anchorMax - m_anchorMin) * m_pivot;
    return m_parentRect.min + m_parentRect.size * a;
}

Rect RectTransform::LocalRect(Vector2 sizeDelta) const {
    Vector2 size = m_parentRect.size * (m_anchorMax - m_anchorMin) + sizeDelta;
    return {-m_pivot * size, size};
}

Vector2 RectTransform::anchoredPosition() const {
    // Someone moved the Transform since the last layout (a slide helper): that move is the truth.
    if (m_synced) {
        Vector2 lp(transform().localPosition());
        // An exact comparison is enough, since an untouched Transform still holds the very value
        // written here.
        if (lp != m_lastWritten) return lp - m_lastAnchorRef;
    }
    return m_anchoredPosition;
}

void RectTransform::SetAnchoredPosition(Vector2 p) {
    m_anchoredPosition = p;
    // Before the first layout there is no anchor reference, so the value is only stored and Layout
    // writes it later.
    if (!m_synced) return;
    Vector3 lp = transform().localPosition();
    m_lastWritten = m_lastAnchorRef + p;
    transform().SetLocalPosition({m_lastWritten, lp.z});
}

void RectTransform::Place(Vector2 anchor, Vector2 position, Vector2 size, Vector2 pivot) {
    m_anchorMin = m_anchorMax = anchor;
    m_pivot = pivot;
    m_sizeDelta = size;
    SetAnchoredPosition(position);
}

void RectTransform::Stretch(Vector4 insets) {
    m_anchorMin = {0, 0};
    m_anchorMax = {1, 1};
    m_pivot = {0.5f, 0.5f};
    // Insets of 10 left and 30 right take 40 off the width and move the centre by -10.
    m_sizeDelta = {-(insets.x + insets.z), -(insets.y + insets.w)};
    SetAnchoredPosition({(insets.x - insets.z) * 0.5f, (insets.y - insets.w) * 0.5f});
}

Rect RectTransform::WorldRectWith(Vector2 anchoredPos, Vector2 sizeDelta) const {
    Vector2 local = m_lastAnchorRef + anchoredPos;
    Vector2 pivotWorld = m_parentPivotWorld + m_parentScale * local;
    Rect r = LocalRect(sizeDelta);
    Vector2 a = pivotWorld + r.min * m_worldScale, b = pivotWorld + r.max() * m_worldScale;
    // A negative scale swaps the corners; the minimum and absolute value restore a positive size.
    return {glm::min(a, b), glm::abs(b - a)};
}

Vector2 RectTransform::ScreenToLocal(Vector2 pixel) const {
    Vector2 s = m_worldScale;
    // A zero scale cannot be undone, so the pivot point is returned.
    if (s.x == 0 || s.y == 0) return Vector2(0);
    return (pixel - m_worldPivot) / s;
}

void RectTransform::Layout(const RectTransform* parent, const Rect& rootRect, float rootScale) {
    // Read this before the anchor reference changes below, or a resized parent would look like a
    // move of the Transform.
    Vector2 oldAnchoredPos = anchoredPosition(); // adopts a Transform move made since the last pass
    if (parent) {
        m_parentRect = parent->rect();
        m_parentPivotWorld = parent->m_worldPivot;
        m_parentScale = parent->m_worldScale;
        m_canvasScale = parent->m_canvasScale;
    } else {
        // A canvas root: its parent space is the window in reference units, origin bottom-left.
        m_parentRect = {Vector2(0), rootRect.size / rootScale};
        m_parentPivotWorld = rootRect.min;
        m_parentScale = Vector2(rootScale);
        m_canvasScale = rootScale;
    }
    m_anchoredPosition = oldAnchoredPos;
    m_lastAnchorRef = AnchorReference();
    Vector3 lp = transform().localPosition();
    Vector2 want = m_lastAnchorRef + m_anchoredPosition;
    if (Vector2(lp) != want) transform().SetLocalPosition({want, lp.z});
    m_lastWritten = want;
    m_synced = true;
    Vector3 ls = transform().localScale();
    m_worldScale = m_parentScale * Vector2(ls.x, ls.y);
    m_worldPivot = m_parentPivotWorld + m_parentScale * want;
}

} // namespace platform
