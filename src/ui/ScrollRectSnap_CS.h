// An endless horizontal carousel: items wrap around from one end to the other, the item nearest the
// centre marker is the current one, items shrink with their distance from the centre, and the list
// glides so that the current (or a requested) item sits in the middle. Drags move it; a fling keeps it
// moving until it slows down and snaps.
#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/ui/UIEvents.h"

namespace platform {
class RectTransform;
class Transform;
} // namespace platform

namespace Zuv {

class UISnapItem;

class ScrollRectSnap_CS final : public platform::Component,
                                public platform::IBeginDragHandler,
                                public platform::IDragHandler,
                                public platform::IEndDragHandler {
public:
    platform::Ref<platform::RectTransform> m_listHolder; // the moving content
    std::vector<platform::Ref<UISnapItem>> m_list;
    platform::Ref<platform::Transform> centerMarker, m_leftMarker, m_rightMarker;
    float m_speedFactor = 5;
    bool m_scaleEffect = true;
    float flingDeceleration = 0.02f; // share of the fling speed kept per second

    bool IsDragging() const { return m_dragging; }
    // Dragging, or the content moved at least 2.5 units in the last frame.
    bool IsScrolling() const { return m_dragging || std::abs(m_deltaPos.x) >= 2.5f; }
    // True when `obj` is the current item (the caller treats it as chosen); otherwise glides to it.
    bool OnItemClick(const platform::RectTransform* obj);
    int GetCurrentSel() const { return m_currentSelection; }
    UISnapItem* GetCurrentSelItem() const;
    void SetDesiredSel(int desired, bool reset);
    int GetItemIndex(const platform::RectTransform* obj) const;
    void LerpToBttn(float position);
    void StartDrag();
    void EndDrag();

    void OnBeginDrag(platform::PointerEventData& e) override;
    void OnDrag(platform::PointerEventData& e) override;
    void OnEndDrag(platform::PointerEventData& e) override;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    bool Ready() const { return m_bttnLength >= 2 && m_listHolder; }
    float ItemX(size_t i) const; // anchored x of item i
    void MoveItem(size_t i, float dx);

    std::vector<float> m_distances;    // per item, |centre x − item x| (world units)
    std::vector<float> distReposition; // per item, centre x − item x
    bool m_dragging = false;
    int m_bttnDistance = 0;
    float m_bttnWorldDistance = 0;
    int m_bttnLength = 0;
    int m_currentSelection = -1;
    int m_desiredSelection = -1;
    bool m_stoped = false;
    platform::Vector2 m_oldPos{0}, m_newPos{0}, m_deltaPos{0};
    float m_minDistance = 1000000;
    // Drag and fling, in the content's units.
    float m_dragStartPointer = 0, m_dragStartContent = 0, m_flingSpeed = 0, m_lastDragX = 0;
    float m_lastDragTime = 0; // unscaled seconds
};

} // namespace Zuv
