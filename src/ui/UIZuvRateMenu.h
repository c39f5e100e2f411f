// A plain rate page: a rate button that opens the store page, and close buttons.
// Built with the menus but never opened by the game's flow (the rating prompt is UIZuvRatePopup); kept for completeness.
#pragma once
#include "ui/UIPage.h"

namespace Zuv {

class UIZuvRateMenu final : public UIPage {
public:
    static inline UIZuvRateMenu* instance = nullptr;

    void OnButtonClicked(platform::Button& button) override;
    void OnBackButtonDown() override {} // the page's own update answers the back key
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};

} // namespace Zuv
