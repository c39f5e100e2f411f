// A pressable widget that calls its listeners when a press is released over it.
#pragma once
#include <functional>
#include <vector>

#include "platform/ui/Selectable.h"

namespace platform {

class Button : public Selectable, public IPointerClickHandler {
public:
    class ClickedEvent {
    public:
        void AddListener(std::function<void()> fn) { m_listeners.push_back(std::move(fn)); }
        void RemoveAllListeners() { m_listeners.clear(); }
        size_t listenerCount() const { return m_listeners.size(); }
        void Invoke() const;

    private:
        std::vector<std::function<void()>> m_listeners;
    };

    ClickedEvent& onClick() { return m_onClick; }
    void OnPointerClick(PointerEventData& e) override;
    int clickCount() const { return m_clicks; }

private:
    ClickedEvent m_onClick;
    int m_clicks = 0;
};

} // namespace platform
