/*
 * Turns a tapped button's name into a language code, applies it through theLocalizer and recolours
 * the entries from the stored preference.
 */
#include "ui/UILanguage.h"

#include "platform/core/GameObject.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "ui/UIArt.h"
#include "ui/UIHandler.h"
#include "ui/UISettings.h"
#include "ui/theLocalizer.h"

namespace Zuv {

void UILanguage::Refresh() {
    const std::string chosen = platform::Prefs::GetString(theLocalizer::LANGUAGE_PREF);
    // A stored code for which no table is found counts as automatic, so the entry with the empty
    // code is highlighted.
    const bool automatic = !theLocalizer::FindLanguage(chosen);
    for (Entry& e : m_entries)
        if (e.face) e.face->SetColor((e.code.empty() ? automatic : e.code == chosen) ? UIArt::GOOD : UIArt::MUTED);
}

void UILanguage::OnButtonClicked(platform::Button& button) {
    UIPage::OnButtonClicked(button);
    const std::string& name = button.gameObject().name();
    if (name == "DarkPanel") {
        // Enable(false) reports the page as disabled; Show(false) then deactivates it at once,
        // without the fade.
        Enable(false);
        Show(false);
        return;
    }
    std::string code;
    // rfind with position 0 is a starts-with test: "Language_Deu" gives "Deu". "LanguageAuto"
    // lacks the underscore and leaves the code empty.
    if (name.rfind(BUTTON_PREFIX, 0) == 0)
        code = name.substr(std::string_view(BUTTON_PREFIX).size());
    else if (name != AUTOMATIC_BUTTON)
        return;
    if (theLocalizer* loc = theLocalizer::Get()) loc->SetLanguage(code);
    Refresh();
    if (UIHandler* ui = UIHandler::I())
        if (auto* settings = ui->GetMenu<UISettings>()) settings->RefreshIcons();
    Enable(false);
    Show(false);
}

} // namespace Zuv
