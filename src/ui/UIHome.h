// The home page shown over the waiting snake: skins, settings, leaderboards and the store page.
#pragma once
#include "ui/UIPage.h"

namespace Zuv {

class UIHome final : public UIPage {
public:
    platform::Ref<platform::GameObject> m_rateButton;
    platform::Ref<platform::GameObject> m_resetButton;

    void Start() override;
    void OnEnable() override;
    void Update() override { UIPage::Update(); }
    void OnButtonClicked(platform::Button& button) override;
};

} // namespace Zuv
