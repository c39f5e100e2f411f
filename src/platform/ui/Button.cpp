#include "platform/ui/Button.h"

namespace platform {

void Button::ClickedEvent::Invoke() const {
    // Listeners may add or remove listeners (a page rebinding its buttons): call a snapshot by index.
    for (size_t i = 0, n = m_listeners.size(); i < n && i < m_listeners.size(); ++i) {
        auto fn = m_listeners[i];
        fn();
    }
}

void Button::OnPointerClick(PointerEventData&) {
    if (!IsInteractable() || !isActiveAndEnabled()) return;
    ++m_clicks;
    m_onClick.Invoke();
}

} // namespace platform
