// A message box with a title, a message and up to three buttons captioned from the text table; the
// answer goes back to the page that opened it, with the id that page gave.
#pragma once
#include <array>
#include <string>

#include "platform/math/Math.h"
#include "ui/UIPage.h"

namespace platform {
class RectTransform;
}

namespace Zuv {

class ZuvText;

class UIZuvMessageBox final : public UIPage {
public:
    static inline UIZuvMessageBox* instance = nullptr;
    // Caption keys by answer.
    static constexpr std::array<const char*, 10> l_szMBText = {
        "MB_YES",      "MB_NO",    "MB_OK",    "MB_CANCEL", "MB_QUIT",
        "MB_CONTINUE", "MB_RETRY", "MB_LATER", "MB_RATE",   "MB_WATCH"};

    platform::Ref<platform::RectTransform> m_primaryButton, m_secondaryButton, m_tertiaryButton;
    platform::Ref<ZuvText> m_titleText, m_messageText, m_secondaryText, m_tertiaryText;

    void ShowMessage(const std::string& sHeader, const std::string& sMessage, MB primary, MB secondary,
                     MB tertirary, UIPage* receiver, const std::string& sID);
    void SetTitleText(const std::string& s);
    void SetMessageText(const std::string& s);
    void SetSecondaryText(const std::string& s);
    void SetTertiaryText(const std::string& s);
    void OnButtonClicked(platform::Button& button) override;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void PlaceButtons();
    void Answer(MB mb);

    platform::Ref<UIPage> m_receiver;
    std::string m_sReceiverID;
    MB m_primary = MB::INVALID, m_secondary = MB::INVALID, m_terriary = MB::INVALID;
    std::string m_sHeader, m_sMessage;
    platform::Vector2 m_vSecondaryOrgPos{0}, m_vTertiaryOrgPos{0};
};

} // namespace Zuv
