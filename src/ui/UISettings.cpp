/*
 * Turns clicks on the panel's named buttons into calls that switch a setting, then redraws the
 * icons by asking the services again. The panel keeps no copy of either switch, so RefreshIcons
 * can run at any time, as it does whenever the page is enabled.
 */
#include "ui/UISettings.h"
#include "ui/UIHandler.h"
#include "ui/UILanguage.h"
#include "ui/theLocalizer.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "ui/MenuServices.h"

namespace Zuv {

void UISettings::RefreshIcons() {
    if (m_vibrateOffIcon) m_vibrateOffIcon->SetActive(!MenuServices::IsVibrateOn());
    if (m_soundOffIcon) m_soundOffIcon->SetActive(!MenuServices::SoundIsOn());
    // The label keeps its old text when there is no localizer or its language is not found in the
    // table.
    if (m_languageName)
        if (theLocalizer* loc = theLocalizer::Get())
            if (const auto* lang = theLocalizer::FindLanguage(loc->language())) m_languageName->SetText(lang->name);
}

void UISettings::OnButtonClicked(platform::Button& button) {
    UIPage::OnButtonClicked(button);
    if (IsName(button, "VibrateButton")) {
        MenuServices::SwitchVibrate();
        RefreshIcons();
    } else if (IsName(button, "SoundButton")) {
        MenuServices::ToggleSound(); // also pauses or resumes all audio output
        RefreshIcons();
    } else if (IsName(button, "LanguageButton")) {
        if (UIHandler* ui = UIHandler::I())
            if (auto* list = ui->GetMenu<UILanguage>()) list->Enable(true);
    } else if (IsName(button, "DarkPanel")) {
        Enable(false);
        Show(false);
    }
}

} // namespace Zuv
