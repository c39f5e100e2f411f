/*
 * Each request to open counts an occasion and shows the "do you like" question, the rating request
 * or nothing, depending on two saved flags and the count. The like question comes first, and the
 * rating request then waits for a threshold of its own. While the popup is open the time scale is
 * 0, so the page is stepped on unscaled time; closing sets the scale back to 1.
 */
#include "ui/UIZuvRatePopup.h"
#include "ui/ZuvLocalizedText.h"

#include "progress/RunCarryOver.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "progress/ZuvRemoteCfgs.h"
#include "ui/MenuServices.h"
#include "ui/UIArt.h"

namespace Zuv {

using namespace platform;

void UIZuvRatePopup::Awake() {
    _i = this;
    // The menus are made once per launch, so this is the app start the count is kept for.
    Snake::RunCarryOver::Current().rateCount = 0;
    UIPage::Awake();
    // The flags are saved across launches, so a question already shown in an earlier one is not
    // repeated.
    m_likeShown = Prefs::GetInt(ZUV_GAME_LIKE, 0) == 1;
    m_rateShown = Prefs::GetInt(ZUV_GAME_RATED, 0) == 1;
    if (m_doYouLikeBar) m_doYouLikeBar->SetActive(false);
    if (m_rateBar) m_rateBar->SetActive(false);
}

void UIZuvRatePopup::Start() {
    if (m_rateText) ZuvLocalizedText::Set(m_rateText.get(), "RATE_DO_YOU_LIKE", {"Vorlix"});
    // The game's icon, the same sprite the game loader holds.
    for (Image* icon : {m_gamIcon.get(), m_gamIconRate.get()})
        if (icon) icon->SetSprite(UIArt::GameIcon());
}

void UIZuvRatePopup::OnDestroy() {
    if (_i == this) _i = nullptr;
    UIPage::OnDestroy();
}

void UIZuvRatePopup::LateUpdate() {
    PageStep(Time().unscaledDeltaTime, m_fSmoothDampTime);
}

// Enable may decline to open, so the result is read back from the page instead of assumed.
bool UIZuvRatePopup::ShowRatePopup() {
    if (!_i) return false;
    _i->Enable(true);
    return _i->IsEnabled();
}

// Opening is a request: with a threshold of 3, two calls only count and the third opens. Every
// refusal returns before the base call and the time scale change, so the game runs on undisturbed.
void UIZuvRatePopup::Enable(bool bEnable) {
    if (!bEnable) {
        UIPage::Enable(false);
        Time().timeScale = 1;
        return;
    }
    if (m_rateShown) return;
    if (m_likeShown) {
        if (++Snake::RunCarryOver::Current().rateCount < ZuvRemoteCfgs::GetPleaseRatePopUp()) return;
        // Marked when shown, not when answered, so closing the request without rating still uses
        // it up.
        m_rateShown = true;
        Prefs::SetInt(ZUV_GAME_RATED, 1);
        if (m_rateBar) m_rateBar->SetActive(true);
        if (m_doYouLikeBar) m_doYouLikeBar->SetActive(false);
    } else {
        ++Snake::RunCarryOver::Current().rateCount;
        // Catches a flag saved since Awake. This call opens nothing, but its count already goes
        // toward the rating request.
        if (Prefs::GetInt(ZUV_GAME_LIKE, 0) == 1) {
            m_likeShown = true;
            return;
        }
        if (Snake::RunCarryOver::Current().rateCount < ZuvRemoteCfgs::GetRatingPopUp()) return;
        Prefs::SetInt(ZUV_GAME_LIKE, 1);
        m_likeShown = true;
        // The rating threshold is counted from the like question, not from the app start.
        Snake::RunCarryOver::Current().rateCount = 0;
        if (m_rateBar) m_rateBar->SetActive(false);
        if (m_doYouLikeBar) m_doYouLikeBar->SetActive(true);
    }
    UIPage::Enable(true);
    Time().timeScale = 0;
}

// Sets both the live and the saved flags, so neither question opens again in this launch or later
// ones.
void UIZuvRatePopup::SetRated() {
    m_likeShown = m_rateShown = true;
    Prefs::SetInt(ZUV_GAME_LIKE, 1);
    Prefs::SetInt(ZUV_GAME_RATED, 1);
}

// Yes only closes, so after the like question the rating request can still come. Rate and Exit
// both end the asking for good, whether or not the player really rated.
void UIZuvRatePopup::OnButtonClicked(Button& button) {
    UIPage::OnButtonClicked(button);
    const bool rate = IsName(button, "RateButton"), exit = IsName(button, "ExitButton");
    if (!rate && !exit && !IsName(button, "YesButton")) return;
    Enable(false);
    Show(false);
    if (rate) MenuServices::RateUs();
    if (rate || exit) SetRated();
}

void UIZuvRatePopup::OnBackButtonDown() {
    UIPage::OnBackButtonDown();
    Enable(false);
    Show(false);
}

} // namespace Zuv
