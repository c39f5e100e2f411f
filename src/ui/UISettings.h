// The small modal settings panel: vibration and sound switches, closed by a tap on the dark backdrop.
#pragma once
#include "ui/UIPage.h"

namespace Zuv {

class UISettings final : public UIPage {
public:
    platform::Ref<platform::GameObject> m_vibrateOffIcon; // shown while vibration is off
    platform::Ref<platform::GameObject> m_soundOffIcon;   // shown while sound is off

    void OnEnable() override { RefreshIcons(); }
    void Update() override { UIPage::Update(); }
    void OnButtonClicked(platform::Button& button) override;
    void RefreshIcons();
};

} // namespace Zuv
