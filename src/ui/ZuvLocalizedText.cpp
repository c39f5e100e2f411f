/*
 * Binds a label to a translation key through a component on the label's own object. Set stores the
 * key, arguments and fallback and writes the label at once; RefreshAll makes the bindings write
 * again from the localizer's current table.
 */
#include "ui/ZuvLocalizedText.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Label.h"
#include "ui/theLocalizer.h"

namespace Zuv {

ZuvLocalizedText* ZuvLocalizedText::Set(platform::Label* label, std::string key, std::vector<std::string> args,
                                        std::string fallback) {
    if (!label) return nullptr;
    auto* bound = label->gameObject().GetComponent<ZuvLocalizedText>();
    if (!bound) bound = label->gameObject().AddComponent<ZuvLocalizedText>();
    bound->m_key = std::move(key);
    bound->m_args = std::move(args);
    bound->m_fallback = std::move(fallback);
    bound->Refresh();
    return bound;
}

void ZuvLocalizedText::SetPlain(platform::Label* label, std::string text) {
    if (!label) return;
    // An empty key makes Refresh return early; with the old key left in place, the next language
    // change would overwrite this text.
    if (auto* bound = label->gameObject().GetComponent<ZuvLocalizedText>()) bound->m_key.clear();
    label->SetText(std::move(text));
}

void ZuvLocalizedText::RefreshAll() {
    for (ZuvLocalizedText* t : platform::FindObjectsOfType<ZuvLocalizedText>(true)) t->Refresh();
}

std::string ZuvLocalizedText::Text() const {
    theLocalizer* loc = theLocalizer::Get();
    const std::string* text = loc ? &loc->GetText(m_key) : nullptr;
    if (text && !text->empty()) return theLocalizer::Format(*text, m_args);
    // A missing key and an empty translation both end here. Arguments are filled in here too: the
    // fallback "Skin {0}" with "3" shows "Skin 3".
    return theLocalizer::Format(m_fallback.empty() ? m_key : m_fallback, m_args);
}

void ZuvLocalizedText::Refresh() {
    if (m_key.empty()) return;
    if (auto* label = gameObject().GetComponent<platform::Label>()) label->SetText(Text());
}

} // namespace Zuv
