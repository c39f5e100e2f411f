// The language list opened from the settings: every table by its own name, and the entry that follows
// the device's language. A tap switches the whole game at once and closes the list.
#pragma once
#include <string>
#include <vector>

#include "platform/ui/Label.h"
#include "ui/UIPage.h"

namespace Zuv {

class UILanguage final : public UIPage {
public:
    static constexpr const char* AUTOMATIC_BUTTON = "LanguageAuto";
    static constexpr const char* BUTTON_PREFIX = "Language_"; // + the table's code: "Language_Deu"

    // One entry: its button's face (highlighted while chosen) and the code it picks ("" = automatic).
    struct Entry {
        platform::Ref<platform::Image> face;
        std::string code;
    };
    std::vector<Entry> m_entries;

    void OnEnable() override { Refresh(); }
    void Update() override { UIPage::Update(); }
    void OnButtonClicked(platform::Button& button) override;
    void Refresh();
};

} // namespace Zuv
