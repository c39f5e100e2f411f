#include "ui/UIListAutoResize.h"

#include <algorithm>

namespace Zuv {

void UIListAutoResize::Update() {
    if (!m_rect || !m_holderList) return;
    float width = std::max(m_fXMinSize, m_holderList->rect().width() - m_fItemSize + m_fExtra);
    // Written through the size delta so that it holds for point anchors (the list frame's case).
    platform::Vector2 s = m_rect->sizeDelta();
    m_rect->SetSizeDelta({width - (m_rect->rect().width() - s.x), s.y});
}

} // namespace Zuv
