// One key and text read by the localizer in preview mode (kept for inspection, not for lookups).
#pragma once
#include <string>

namespace Zuv {

class LocalizerTemp {
public:
    LocalizerTemp() = default;
    LocalizerTemp(std::string tag, std::string text) : m_tag(std::move(tag)), m_text(std::move(text)) {}

    std::string m_tag;  // key
    std::string m_text; // text as read, escapes not yet applied
};

} // namespace Zuv
