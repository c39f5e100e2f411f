/*
 * ShowMessage stores the answers, the receiver and its id, then captions and places the buttons; a
 * click goes through Answer, which hands the matching stored value and the id to the receiver and
 * closes the box. MB::INVALID stands for "no such button". There is room for one request at a
 * time: a second ShowMessage overwrites the first, whose receiver then gets no answer.
 */
#include "ui/UIZuvMessageBox.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/RectTransform.h"
#include "ui/ZuvText.h"
#include "ui/theLocalizer.h"

namespace Zuv {

using namespace platform;

namespace {
// The answer's numeric value is the index into l_szMBText, so the enum and the key table must keep
// the same order. A value outside the table, or a missing localizer, gives the empty string, which
// is static because a reference to it is returned.
const std::string& Caption(MB mb) {
    static const std::string none;
    const int i = static_cast<int>(mb);
    if (!theLocalizer::I || i < 0 || i >= static_cast<int>(UIZuvMessageBox::l_szMBText.size())) return none;
    return theLocalizer::I->GetText(UIZuvMessageBox::l_szMBText[static_cast<size_t>(i)]);
}
} // namespace

void UIZuvMessageBox::Awake() {
    instance = this;
    // The designed places must be read before PlaceButtons first moves a button; read later, they
    // could be the centred position instead.
    if (m_secondaryButton) m_vSecondaryOrgPos = m_secondaryButton->anchoredPosition();
    if (m_tertiaryButton) m_vTertiaryOrgPos = m_tertiaryButton->anchoredPosition();
    UIPage::Awake();
}

void UIZuvMessageBox::OnDestroy() {
    if (instance == this) instance = nullptr;
    UIPage::OnDestroy();
}

void UIZuvMessageBox::ShowMessage(const std::string& sHeader, const std::string& sMessage, MB primary,
                                  MB secondary, MB tertirary, UIPage* receiver, const std::string& sID) {
    Enable(true);
    m_sHeader = sHeader;
    m_sMessage = sMessage;
    m_primary = primary;
    m_secondary = secondary;
    m_terriary = tertirary;
    m_receiver = receiver;
    m_sReceiverID = sID;
    SetTitleText(m_sHeader);
    SetMessageText(m_sMessage);
    // Only the second and third buttons have caption fields, so the first keeps whatever caption
    // it was built with.
    if (m_secondary != MB::INVALID) SetSecondaryText(Caption(m_secondary));
    if (m_terriary != MB::INVALID) SetTertiaryText(Caption(m_terriary));
    PlaceButtons();
    Log::Info(std::string(MBName(m_primary)) + " " + MBName(m_secondary) + " " + MBName(m_terriary));
    UpdateSortingOrder();
}

// A lone second or third button sits centred between the two places; two keep their own places.
void UIZuvMessageBox::PlaceButtons() {
    // Starting from all hidden and both places restored removes what the previous message left
    // behind.
    for (auto* b : {m_primaryButton.get(), m_secondaryButton.get(), m_tertiaryButton.get()})
        if (b) b->gameObject().SetActive(false);
    if (m_secondaryButton) m_secondaryButton->SetAnchoredPosition(m_vSecondaryOrgPos);
    if (m_tertiaryButton) m_tertiaryButton->SetAnchoredPosition(m_vTertiaryOrgPos);
    // Places at x 40 and 240 put a lone button at 140. The first button plays no part in this and
    // is never moved.
    const Vector2 mid = (m_vSecondaryOrgPos + m_vTertiaryOrgPos) * 0.5f;
    if (m_primaryButton && m_primary != MB::INVALID) m_primaryButton->gameObject().SetActive(true);
    if (m_secondaryButton && m_secondary != MB::INVALID) {
        m_secondaryButton->gameObject().SetActive(true);
        if (m_terriary == MB::INVALID) m_secondaryButton->SetAnchoredPosition(mid);
    }
    if (m_tertiaryButton && m_terriary != MB::INVALID) {
        m_tertiaryButton->gameObject().SetActive(true);
        if (m_secondary == MB::INVALID) m_tertiaryButton->SetAnchoredPosition(mid);
    }
}

void UIZuvMessageBox::Update() {
    UIPage::Update();
    // Repeated each frame, so the stored answers keep deciding which buttons are active and where
    // they sit.
    PlaceButtons();
}

void UIZuvMessageBox::SetTitleText(const std::string& s) {
    if (m_titleText) m_titleText->SetText(s);
}
void UIZuvMessageBox::SetMessageText(const std::string& s) {
    if (m_messageText) m_messageText->SetText(s);
}
void UIZuvMessageBox::SetSecondaryText(const std::string& s) {
    if (m_secondaryText) m_secondaryText->SetText(s);
}
void UIZuvMessageBox::SetTertiaryText(const std::string& s) {
    if (m_tertiaryText) m_tertiaryText->SetText(s);
}

// The receiver is optional; without one the box simply closes.
void UIZuvMessageBox::Answer(MB mb) {
    if (m_receiver) m_receiver->OnMessageReceiver(mb, m_sReceiverID);
    Enable(false);
}

void UIZuvMessageBox::OnButtonClicked(Button& button) {
    UIPage::OnButtonClicked(button);
    // A tap on the backdrop counts as the first answer, but only while that button is shown. A box
    // with just the second and third buttons ignores the tap and waits for a real choice.
    const bool primaryShown = m_primaryButton && m_primaryButton->gameObject().activeSelf();
    if (IsName(button, "PrimaryButton"))
        Answer(m_primary);
    else if (IsName(button, "DarkPanel")) {
        if (primaryShown) Answer(m_primary);
    } else if (IsName(button, "SecondaryButton"))
        Answer(m_secondary);
    else if (IsName(button, "TertiaryButton"))
        Answer(m_terriary);
}

} // namespace Zuv
