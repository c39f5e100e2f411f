#include "ui/UIZuvRateMenu.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "ui/MenuServices.h"
#include "ui/UIHandler.h"

namespace Zuv {

namespace {
struct RateMenuHooks {
    std::function<void()> ignoreInterstitial;
};
} // namespace

std::function<void()>& UIZuvRateMenu::IgnoreInterstitial() {
    return platform::Engine::Current().State<RateMenuHooks>().ignoreInterstitial;
}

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
        if (auto& ignore = IgnoreInterstitial()) ignore();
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
