// The full-screen promotion page: one of the maker's apps with its looping video and a button to its
// store page. It shows on the 10th call of ShowCrossPromotion and every 5th after that, apps taking turns;
// installed apps are passed over.
#pragma once
#include <functional>
#include <memory>

#include "ui/UIPage.h"

namespace Zuv {

class AppInfo;
class ZuvStreamVideo;

class UIZuvCrossPromotion final : public UIPage {
public:
    static inline UIZuvCrossPromotion* instance = nullptr;

    std::shared_ptr<AppInfo> m_showingApp;
    int m_nAppCounter = 0;                 // next app to try, modulo the number of apps
    int m_nRemainning = 10;                // calls left before the next showing
    platform::Ref<ZuvStreamVideo> m_video; // plays the app's video; set by the page's builder

    bool IsHaveCrossPromotion() const;
    bool ShowCrossPromotion();
    static bool IsAppInstalled(const std::string& bundleID);
    // Shows the next app that is not installed at once, without the countdown (developer flag --promo).
    bool OpenNow();

    void Awake() override;
    void Update() override { UIPage::Update(); }
    void OnDestroy() override;
    void OnButtonClicked(platform::Button& button) override;
    void OnBackButtonDown() override;

private:
    void Open(std::shared_ptr<AppInfo> app);
};

} // namespace Zuv
