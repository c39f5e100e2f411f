// The one-button notice over every page ("Not Enough Coins!" / "GOT IT"); closes at once on its button.
#pragma once
#include <string>

#include "ui/UIPage.h"

namespace Zuv {

class ZuvText;

class UITextPopupMenu final : public UIPage {
public:
    static inline UITextPopupMenu* instance = nullptr;

    platform::Ref<ZuvText> m_popupText;
    platform::Ref<ZuvText> m_buttonText;
    platform::Ref<platform::GameObject> m_bar;
    platform::Ref<UIPage> m_nextPage; // remembered with the notice; nothing reads it

    void ShowText(const std::string& sText, const std::string& buttonText, UIPage* nextPage);
    bool IsModalUI() const override { return true; }
    void OnButtonClicked(platform::Button& button) override;

    void Awake() override;
    void OnDestroy() override;
};

} // namespace Zuv
