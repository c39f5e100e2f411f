/*
 * Moves and snaps a ring of items once per frame. Start measures the spacing and the count, and
 * LateUpdate does nothing until that has succeeded. LateUpdate then shifts items that cross a
 * marker, chooses the nearest as current and glides the content towards it. The drag handlers
 * place the content themselves and leave a speed that LateUpdate spends before it snaps. Spacing
 * and moves are in anchored units, while distances and marker tests use world positions.
 */
#include "ui/ScrollRectSnap_CS.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/RectTransform.h"
#include "ui/UISnapItem.h"

namespace Zuv {

using namespace platform;

void ScrollRectSnap_CS::Awake() {
    for (auto& item : m_list)
        if (item) item->SetUp(false);
}

void ScrollRectSnap_CS::Start() {
    m_bttnLength = static_cast<int>(m_list.size());
    m_distances.assign(m_list.size(), 0);
    distReposition.assign(m_list.size(), 0);
    if (m_bttnLength < 2 || !m_list[0] || !m_list[1]) {
        m_bttnLength = 0; // a carousel needs two items; with fewer it stays where it is
        return;
    }
    // The first two items set the spacing for the whole ring, so the others must be evenly spaced;
    // a fraction is cut off.
    m_bttnDistance = static_cast<int>(std::abs(ItemX(1) - ItemX(0)));
    m_currentSelection = 0;
    // The large delta makes IsScrolling report true until LateUpdate replaces it.
    m_deltaPos = Vector2(1000, 1000);
    m_oldPos = m_newPos = m_listHolder ? m_listHolder->anchoredPosition() : Vector2(0);
}

float ScrollRectSnap_CS::ItemX(size_t i) const {
    return m_list[i] && m_list[i]->m_rectTM ? m_list[i]->m_rectTM->anchoredPosition().x : 0.f;
}

void ScrollRectSnap_CS::MoveItem(size_t i, float dx) {
    RectTransform* r = m_list[i] ? m_list[i]->m_rectTM.get() : nullptr;
    if (!r) return;
    Vector2 p = r->anchoredPosition();
    r->SetAnchoredPosition({p.x + dx, p.y});
}

// 1. read the content; 2. distances and wrapping; 3-4. the nearest item is current, sizes by distance;
// 5. glide when not dragging (a fling first runs out); 6. the content's motion of this frame.
void ScrollRectSnap_CS::LateUpdate() {
    if (!Ready()) return;
    m_newPos = m_listHolder->anchoredPosition();
    // Read once the items have been laid out (a list built this frame has not been yet).
    if (m_bttnWorldDistance <= 0)
        m_bttnWorldDistance =
            std::abs(m_list[1]->transform().position().x - m_list[0]->transform().position().x);
    const float centre = centerMarker ? centerMarker->position().x : transform().position().x;
    // Five items spaced 340 apart make a ring of 1700. An item past a marker moves by exactly this
    // much, which keeps the spacing even.
    const float span = static_cast<float>(m_bttnDistance * m_bttnLength);
    for (size_t i = 0; i < m_list.size(); ++i) {
        if (!m_list[i]) continue;
        const float x = m_list[i]->transform().position().x;
        distReposition[i] = centre - x;
        m_distances[i] = std::abs(distReposition[i]);
        if (m_rightMarker && x > m_rightMarker->position().x)
            MoveItem(i, -span);
        else if (m_leftMarker && x < m_leftMarker->position().x)
            MoveItem(i, span);
    }
    m_minDistance = *std::min_element(m_distances.begin(), m_distances.end());
    for (size_t i = 0; i < m_list.size(); ++i) {
        UISnapItem* item = m_list[i].get();
        if (!item) continue;
        item->m_isCurrItem = false;
        // At the centre the factor is 1, half a spacing away it is 0.775, and from one full
        // spacing on it stays at 0.55.
        if (m_scaleEffect && m_bttnWorldDistance > 0)
            item->m_scaleFactor = 1 - 0.45f * Mathf::Clamp01(m_distances[i] / m_bttnWorldDistance);
        // The exact comparison works because the minimum was copied from this array. On a tie the
        // later item becomes the selection.
        if (m_distances[i] == m_minDistance) {
            item->m_isCurrItem = true;
            m_currentSelection = static_cast<int>(i);
        }
    }
    if (!m_dragging) {
        if (m_flingSpeed != 0) {
            // The fling carries the list on, slowing down; the snap takes over as it fades.
            const float dt = Time().deltaTime;
            Vector2 p = m_listHolder->anchoredPosition();
            m_listHolder->SetAnchoredPosition({p.x + m_flingSpeed * dt, p.y});
            // The power of dt makes the fade independent of the frame rate: with 0.02, about 14
            // percent of the speed is left after half a second. Below one spacing per second the
            // fling ends and the next frame snaps.
            m_flingSpeed *= std::pow(flingDeceleration, dt);
            if (std::abs(m_flingSpeed) < static_cast<float>(m_bttnDistance)) m_flingSpeed = 0;
        } else if (m_desiredSelection == -1) {
            // The content moves opposite to the item: an item at 680 is centred when the content
            // stands at -680.
            LerpToBttn(-ItemX(static_cast<size_t>(m_currentSelection)));
        } else {
            LerpToBttn(-ItemX(static_cast<size_t>(m_desiredSelection)));
            // Once the requested item is the nearest, the request is dropped and the branch above
            // finishes the glide.
            if (m_currentSelection == m_desiredSelection) m_desiredSelection = -1;
        }
    }
    m_deltaPos = m_newPos - m_oldPos;
    m_oldPos = m_newPos;
}

void ScrollRectSnap_CS::LerpToBttn(float position) {
    if (!m_listHolder) return;
    Vector2 p = m_listHolder->anchoredPosition();
    // At 60 frames per second and a factor of 5, each frame covers about 8 percent of the
    // remaining way.
    m_listHolder->SetAnchoredPosition({Mathf::Lerp(p.x, position, Time().deltaTime * m_speedFactor), p.y});
}

UISnapItem* ScrollRectSnap_CS::GetCurrentSelItem() const {
    if (m_currentSelection < 0 || m_currentSelection >= static_cast<int>(m_list.size())) return nullptr;
    return m_list[static_cast<size_t>(m_currentSelection)].get();
}

int ScrollRectSnap_CS::GetItemIndex(const RectTransform* obj) const {
    for (size_t i = 0; i < m_list.size(); ++i)
        if (m_list[i] && m_list[i]->m_rectTM.get() == obj) return static_cast<int>(i);
    return -1;
}

bool ScrollRectSnap_CS::OnItemClick(const RectTransform* obj) {
    const int index = GetItemIndex(obj);
    if (index >= 0 && index == m_currentSelection) return true;
    if (index >= 0) m_desiredSelection = index;
    m_flingSpeed = 0;
    // IsScrolling reports true from here until the next LateUpdate, before the glide has moved
    // anything.
    m_deltaPos.x = 1000000;
    return false;
}

void ScrollRectSnap_CS::SetDesiredSel(int desired, bool reset) {
    m_desiredSelection = desired;
    // With reset the content jumps to the item at once and no request remains; otherwise
    // LateUpdate glides there.
    if (reset && desired >= 0 && desired < static_cast<int>(m_list.size()) && m_listHolder) {
        m_currentSelection = desired;
        Vector2 p = m_listHolder->anchoredPosition();
        m_listHolder->SetAnchoredPosition({-ItemX(static_cast<size_t>(desired)), p.y});
        m_desiredSelection = -1;
    }
    m_deltaPos.x = 1000000;
}

void ScrollRectSnap_CS::StartDrag() {
    m_stoped = false;
    m_dragging = true;
    m_desiredSelection = -1;
    m_flingSpeed = 0;
}

void ScrollRectSnap_CS::EndDrag() {
    m_dragging = false;
}

void ScrollRectSnap_CS::OnBeginDrag(PointerEventData& e) {
    StartDrag();
    if (!m_listHolder) return;
    m_dragStartPointer = e.pressPosition.x; // the list follows the finger from where it went down
    m_dragStartContent = m_lastDragX = m_listHolder->anchoredPosition().x;
}

void ScrollRectSnap_CS::OnDrag(PointerEventData& e) {
    if (!m_dragging || !m_listHolder) return;
    // Pointer travel is in pixels: at a canvas scale of 2, 100 pixels move the list by 50 units.
    // The floor avoids a division by zero.
    const float scale = std::max(1e-6f, m_listHolder->canvasScale());
    const float x = m_dragStartContent + (e.position.x - m_dragStartPointer) / scale;
    Vector2 p = m_listHolder->anchoredPosition();
    m_listHolder->SetAnchoredPosition({x, p.y});
    // The speed of the last frames becomes the fling's speed.
    const float dt = std::max(Time().unscaledDeltaTime, 1e-4f);
    m_flingSpeed = Mathf::Lerp(m_flingSpeed, (x - m_lastDragX) / dt, 0.6f);
    m_lastDragX = x;
    m_lastDragTime = Time().unscaledTime;
}

// With a spacing of 340 the list must still move at 680 units per second on release to fling.
void ScrollRectSnap_CS::OnEndDrag(PointerEventData&) {
    EndDrag();
    // Only a quick flick flings; a drag that came to rest snaps where it is.
    if (Time().unscaledTime - m_lastDragTime > 0.1f ||
        std::abs(m_flingSpeed) < static_cast<float>(m_bttnDistance) * 2)
        m_flingSpeed = 0;
}

} // namespace Zuv
