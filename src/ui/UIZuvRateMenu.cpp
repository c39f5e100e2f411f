#include "ui/UIZuvRateMenu.h"

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "ui/MenuServices.h"
#include "ui/UIHandler.h"

namespace Zuv {

void UIZuvRateMenu::Awake() {
    instance = this;
    UIPage::Awake();
}

void UIZuvRateMenu::OnDestroy() {
    if (instance == this) instance = nullptr;
    UIPage::OnDestroy();
}

// No base click handling: each answer plays the click itself.
void UIZuvRateMenu::OnButtonClicked(platform::Button& button) {
    if (IsName(button, "MainMenuButton") || IsName(button, "BackButton") || IsName(button, "DarkPanel")) {
        UIHandler::ButtonClicked();
        Enable(false);
    } else if (IsName(button, "RateButton")) {
        UIHandler::ButtonClicked();
        MenuServices::RateUs();
        Enable(false);
        // Back from the store page the player should not meet an advert at the next occasion.
        if (auto& ignore = MenuServices::hooks().ignoreNextInterstitial) ignore();
    }
}

void UIZuvRateMenu::Update() {
    UIPage::Update();
    if (platform::Input::GetBackKeyDown() && IsEnabled()) {
        UIHandler::ButtonClicked();
        Enable(false);
    }
}

} // namespace Zuv
