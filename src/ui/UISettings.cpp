#include "ui/UISettings.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "ui/MenuServices.h"

namespace Zuv {

void UISettings::RefreshIcons() {
    if (m_vibrateOffIcon) m_vibrateOffIcon->SetActive(!MenuServices::IsVibrateOn());
    if (m_soundOffIcon) m_soundOffIcon->SetActive(!MenuServices::SoundIsOn());
}

void UISettings::OnButtonClicked(platform::Button& button) {
    UIPage::OnButtonClicked(button);
    if (IsName(button, "VibrateButton")) {
        MenuServices::SwitchVibrate();
        RefreshIcons();
    } else if (IsName(button, "SoundButton")) {
        MenuServices::ToggleSound(); // also pauses or resumes all audio output
        RefreshIcons();
    } else if (IsName(button, "DarkPanel")) {
        Enable(false);
        Show(false);
    }
}

} // namespace Zuv
