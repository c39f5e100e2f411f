// The rectangle of a UI element, sitting beside its Transform: anchors in the parent's rectangle, pivot,
// anchored position and size delta. The canvas lays rectangles out top-down and keeps the Transform's
// local position and the anchored position two views of the same place.
#pragma once
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace platform {

struct Rect {
    Vector2 min{0};
    Vector2 size{0};
    Rect() = default;
    Rect(Vector2 mn, Vector2 sz) : min(mn), size(sz) {}
    Rect(float x, float y, float w, float h) : min(x, y), size(w, h) {}
    float xMin() const { return min.x; }
    float yMin() const { return min.y; }
    float xMax() const { return min.x + size.x; }
    float yMax() const { return min.y + size.y; }
    float width() const { return size.x; }
    float height() const { return size.y; }
    Vector2 max() const { return min + size; }
    Vector2 center() const { return min + size * 0.5f; }
    bool Contains(Vector2 p) const { return p.x >= min.x && p.x <= xMax() && p.y >= min.y && p.y <= yMax(); }
    Rect Intersect(const Rect& o) const {
        Vector2 a = glm::max(min, o.min), b = glm::min(max(), o.max());
        return {a, glm::max(b - a, Vector2(0))};
    }
    friend bool operator==(const Rect& a, const Rect& b) { return a.min == b.min && a.size == b.size; }
};

class RectTransform final : public Component {
public:
    Vector2 anchorMin() const { return m_anchorMin; }
    Vector2 anchorMax() const { return m_anchorMax; }
    Vector2 pivot() const { return m_pivot; }
    Vector2 anchoredPosition() const;
    Vector2 sizeDelta() const { return m_sizeDelta; }
    void SetAnchorMin(Vector2 a) { m_anchorMin = a; }
    void SetAnchorMax(Vector2 a) { m_anchorMax = a; }
    void SetAnchors(Vector2 mn, Vector2 mx) { m_anchorMin = mn, m_anchorMax = mx; }
    void SetPivot(Vector2 p) { m_pivot = p; }
    void SetAnchoredPosition(Vector2 p);
    void SetSizeDelta(Vector2 s) { m_sizeDelta = s; }
    // Anchors and pivot at one point of the parent, with a fixed size: the common case.
    void Place(Vector2 anchor, Vector2 position, Vector2 size, Vector2 pivot = {0.5f, 0.5f});
    // Stretched over the parent with insets (left, bottom, right, top).
    void Stretch(Vector4 insets = Vector4(0));

    // Local rectangle relative to the pivot, in this element's units (valid after a layout pass).
    Rect rect() const { return LocalRect(m_sizeDelta); }
    // Rectangle in window pixels (origin bottom-left) after the last layout pass.
    Rect worldRect() const { return WorldRectWith(anchoredPosition(), m_sizeDelta); }
    // The same rectangle as if anchored position and size delta had the given values.
    Rect WorldRectWith(Vector2 anchoredPos, Vector2 sizeDelta) const;
    Vector2 worldScale() const { return m_worldScale; } // window pixels per local unit
    Vector2 worldPivot() const { return m_worldPivot; }  // pivot in window pixels
    // Window pixel to this element's local units (relative to the pivot).
    Vector2 ScreenToLocal(Vector2 pixel) const;
    // Scale factor of the owning canvas at the last layout (pixels per reference unit).
    float canvasScale() const { return m_canvasScale; }

    // Layout step: `parent` is the parent's rectangle, or null for a canvas root that spans `rootRect`.
    void Layout(const RectTransform* parent, const Rect& rootRect, float rootScale);
    bool laidOut() const { return m_synced; }

private:
    Rect LocalRect(Vector2 sizeDelta) const;
    Vector2 AnchorReference() const;

    Vector2 m_anchorMin{0.5f}, m_anchorMax{0.5f}, m_pivot{0.5f};
    Vector2 m_anchoredPosition{0};
    Vector2 m_sizeDelta{100, 100};

    // Cached from the last layout pass.
    Rect m_parentRect;             // parent's local rectangle (relative to its pivot)
    Vector2 m_parentPivotWorld{0};
    Vector2 m_parentScale{1};
    Vector2 m_worldPivot{0};
    Vector2 m_worldScale{1};
    Vector2 m_lastAnchorRef{0};
    Vector2 m_lastWritten{0}; // the local position xy the layout last wrote
    float m_canvasScale = 1;
    bool m_synced = false;
};

} // namespace platform
