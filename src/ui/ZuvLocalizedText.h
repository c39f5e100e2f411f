// Keeps one label in the player's language: the label shows the text of a key (with {0}, {1}, ...
// filled from its arguments) and is written again whenever the language changes.
#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace platform {
class Label;
}

namespace Zuv {

class ZuvLocalizedText : public platform::Component {
public:
    std::string m_key;
    std::vector<std::string> m_args;
    std::string m_fallback; // shown when no table has the key (content names such as skins); else the key

    // Binds `label` (on its own object) to `key` and shows its text now; rebinding replaces the key.
    static ZuvLocalizedText* Set(platform::Label* label, std::string key, std::vector<std::string> args = {},
                                 std::string fallback = {});
    // Shows text that is not translated (numbers, names) and drops the label's key, if it had one.
    static void SetPlain(platform::Label* label, std::string text);
    // Every bound label of the current engine, inactive ones included, shows its text again.
    static void RefreshAll();
    void Refresh();
    // The text as it is shown now.
    std::string Text() const;

    void OnEnable() override { Refresh(); }
};

} // namespace Zuv
