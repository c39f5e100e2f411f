/*
 * Routes the home page's buttons, matched by object name, to MenuServices or to other pages found
 * through UIHandler. Hooks are optional and are tested before each call, and the page lookups are
 * skipped when there is no handler.
 */
#include "ui/UIHome.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "ui/MenuServices.h"
#include "ui/UIHandler.h"
#include "ui/UILeaderboard.h"
#include "ui/UISettings.h"
#include "ui/UISkins.h"

namespace Zuv {

void UIHome::Start() {
    if (m_resetButton) m_resetButton->SetActive(false);
    if (m_rateButton) m_rateButton->SetActive(false);
}

void UIHome::OnEnable() {
    if (m_rateButton) m_rateButton->SetActive(false);
    if (MenuServices::hooks().showBanner) MenuServices::hooks().showBanner();
}

void UIHome::OnButtonClicked(platform::Button& button) {
    // The base call logs the button and plays the click, so it covers every button, including
    // names not handled below.
    UIPage::OnButtonClicked(button);
    UIHandler* ui = UIHandler::I();
    if (IsName(button, "RateButton")) {
        MenuServices::RateUs();
    } else if (IsName(button, "LeaderboardButton")) {
        // A leaderboard screen supplied by the hook takes precedence over the built-in page. That
        // page is opened with Enable, which leaves the navigation stack untouched, so home is not
        // disabled as GotoMenu would do.
        if (MenuServices::hooks().showLeaderboardUI)
            MenuServices::hooks().showLeaderboardUI();
        else if (ui)
            if (auto* board = ui->GetMenu<UILeaderboard>()) board->Enable(true);
    } else if (IsName(button, "SettingsButton")) {
        if (ui)
            if (auto* settings = ui->GetMenu<UISettings>()) settings->Enable(true);
    } else if (IsName(button, "SkinButton")) {
        // The skins screen is pushed over home.
        if (ui) ui->GotoMenu<UISkins>(false, false);
    } else if (IsName(button, "ResetButton")) {
        if (MenuServices::hooks().resetGame) MenuServices::hooks().resetGame();
    }
}

} // namespace Zuv
