// A label wrapper: pages set texts and colours without caring whether the object carries a plain or a
// rich-text label.
#pragma once
#include <optional>
#include <string>

#include "foundation/ZuvOnValidate.h"
#include "platform/ui/Label.h"

namespace Zuv {

class ZuvText : public ZuvOnValidate {
public:
    platform::Ref<platform::Label> m_text;     // plain text label
    platform::Ref<platform::Label> m_richText; // rich-text label

    std::optional<std::string> GetText();
    std::optional<std::string> text() { return GetText(); }
    void SetText(const std::string& s);
    void SetColor(platform::Color c);
    platform::Color GetColor();

protected:
    void OnValidate() override;

private:
    platform::Label* Present();
};

// Editor tools: swap the font of every loaded label, inactive ones included.
class ZuvChangeFont : public platform::Component {
public:
    platform::FontPtr m_newFont;
    void ChangeFont(); // plain text labels
};

class ZuvChangeLabelFont : public platform::Component {
public:
    platform::FontPtr m_newAsset;
    void ChangeFont(); // rich-text labels
};

} // namespace Zuv
