/*
 * Parses the source label's text and writes the shifted number to the label on its own object.
 */
#include "ui/UINextNumberText.h"

#include <charconv>

#include "platform/core/GameObject.h"
#include "platform/ui/Label.h"

namespace Zuv {

void UINextNumberText::Refresh() {
    auto* self = gameObject().GetComponent<platform::Label>();
    if (!m_source || !self) return;
    const std::string& text = m_source->text();
    if (m_hasSeen && text == m_seen) return; // the common frame: nothing changed, nothing allocated
    m_seen = text;
    m_hasSeen = true;
    int n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    (void)end;
    // Parsing stops at the first non-digit, so "12/30" with offset 1 shows "13"; text without a
    // leading number clears the label.
    self->SetText(ec == std::errc() ? std::to_string(n + m_offset) : std::string());
}

} // namespace Zuv
