// A scroll view: drags move the content inside the viewport, with inertia after release and an elastic
// pull back when the content is dragged past its ends.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIEvents.h"

namespace platform {

class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport; // null: this object's rectangle
    bool horizontal = true;
    bool vertical = true;
    bool inertia = true;
    bool clamped = false;          // false: elastic ends
    float elasticity = 0.1f;       // seconds to spring back
    float decelerationRate = 0.135f; // velocity kept per second
    Vector2 velocity() const { return m_velocity; }
    void SetVelocity(Vector2 v) { m_velocity = v; }
    void StopMovement() { m_velocity = Vector2(0); }
    bool dragging() const { return m_dragging; }
    // 0..1 along each axis (0 = left / bottom).
    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 p);

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void LateUpdate() override;

private:
    RectTransform* View() const;
    // How far the content lies outside the viewport (in the content's parent units), per axis.
    Vector2 Overshoot(Vector2 delta) const;

    Vector2 m_velocity{0};
    Vector2 m_pointerStart{0}, m_contentStart{0}, m_prevPosition{0};
    bool m_dragging = false;
};

} // namespace platform
