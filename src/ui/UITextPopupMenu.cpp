/*
 * Fills in the notice and its button caption, opens the page and closes it on that button. Callers
 * reach it through the static pointer, which the latest instance to awake holds.
 */
#include "ui/UITextPopupMenu.h"

#include "platform/core/GameObject.h"
#include "ui/ZuvText.h"

namespace Zuv {

void UITextPopupMenu::Awake() {
    instance = this;
    UIPage::Awake();
}

void UITextPopupMenu::OnDestroy() {
    // A newer instance may hold the pointer by now, and it must keep it.
    if (instance == this) instance = nullptr;
    UIPage::OnDestroy();
}

void UITextPopupMenu::ShowText(const std::string& sText, const std::string& buttonText, UIPage* nextPage) {
    if (m_popupText) m_popupText->SetText(sText);
    if (m_buttonText) m_buttonText->SetText(buttonText);
    Enable(true);
    m_nextPage = nextPage;
}

void UITextPopupMenu::OnButtonClicked(platform::Button& button) {
    UIPage::OnButtonClicked(button);
    if (IsName(button, "GotItButton")) {
        Enable(false);
        Show(false);
    }
}

} // namespace Zuv
