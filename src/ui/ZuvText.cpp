#include "ui/ZuvText.h"

#include "platform/core/Engine.h"

namespace Zuv {

using platform::Label;

void ZuvText::OnValidate() {
    for (auto& c : gameObject().components())
        if (auto* label = dynamic_cast<Label*>(c.get())) {
            // The first label of each kind wins, and a reference that is already set is kept.
            if (label->richText && !m_richText)
                m_richText = label;
            else if (!label->richText && !m_text)
                m_text = label;
        }
}

Label* ZuvText::Present() {
    Validate();
    // The plain label takes precedence when the object carries both kinds.
    if (m_text) return m_text.get();
    return m_richText.get();
}

std::optional<std::string> ZuvText::GetText() {
    Label* l = Present();
    // No value means there is no label, which differs from a label with empty text.
    if (!l) return std::nullopt;
    return l->text();
}

void ZuvText::SetText(const std::string& s) {
    if (Label* l = Present()) l->SetText(s);
}

void ZuvText::SetColor(platform::Color c) {
    if (Label* l = Present()) l->SetColor(c);
}

platform::Color ZuvText::GetColor() {
    Label* l = Present();
    return l ? l->color() : platform::Color::White();
}

void ZuvChangeFont::ChangeFont() {
    for (Label* l : platform::FindObjectsOfType<Label>(true))
        if (!l->richText) l->font = m_newFont;
}

void ZuvChangeLabelFont::ChangeFont() {
    for (Label* l : platform::FindObjectsOfType<Label>(true))
        if (l->richText) l->font = m_newAsset;
}

} // namespace Zuv
