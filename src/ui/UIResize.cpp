/*
 * Each frame measures the gap between two marker pivots and writes it into one axis of the
 * element's size; the other axis keeps the value read at Awake.
 */
#include "ui/UIResize.h"

#include <cmath>

#include "platform/core/GameObject.h"

namespace Zuv {

using namespace platform;

void UIResize::Awake() {
    m_rect = GetComponent<RectTransform>();
    if (m_rect) m_vSize = m_rect->sizeDelta();
}

void UIResize::Update() {
    if (!m_canvas || !m_rect || !m_beginMarker || !m_endMarker) return;
    // Pixels become canvas units: a 300 pixel gap at scale 2 gives 150.
    float scale = m_canvas->scaleFactor() > 0 ? m_canvas->scaleFactor() : 1;
    // World positions of the markers are their pivots in window pixels.
    Vector2 a = m_beginMarker->worldPivot(), b = m_endMarker->worldPivot();
    if (m_bYAxis)
        m_vSize.y = std::fabs(b.y - a.y) / scale;
    else
        m_vSize.x = std::fabs(b.x - a.x) / scale;
    m_rect->SetSizeDelta(m_vSize);
}

} // namespace Zuv
