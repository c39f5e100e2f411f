// The small modal settings panel: vibration and sound switches and the language (its own name on a
// button that opens the language list), closed by a tap on the dark backdrop.
#pragma once
#include "platform/ui/Label.h"
#include "ui/UIPage.h"

namespace Zuv {

class UISettings final : public UIPage {
public:
    platform::Ref<platform::GameObject> m_vibrateOffIcon; // shown while vibration is off
    platform::Ref<platform::GameObject> m_soundOffIcon;   // shown while sound is off
    platform::Ref<platform::Label> m_languageName;        // the language shown now, by its own name

    void OnEnable() override { RefreshIcons(); }
    void Update() override { UIPage::Update(); }
    void OnButtonClicked(platform::Button& button) override;
    void RefreshIcons();
};

} // namespace Zuv
