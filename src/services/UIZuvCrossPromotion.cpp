#include "services/UIZuvCrossPromotion.h"

#include <utility>

#include "platform/core/GameObject.h"
#include "platform/device/Device.h"
#include "platform/ui/Button.h"
#include "services/AppInfo.h"
#include "services/ZuvCrossPromotionHandler.h"
#include "services/ZuvStreamVideo.h"

namespace Zuv {

using namespace platform;

namespace {
ZuvCrossPromotionHandler* Handler() {
    return ZuvCrossPromotionHandler::_instance;
}
} // namespace

void UIZuvCrossPromotion::Awake() {
    instance = this;
    UIPage::Awake();
}

void UIZuvCrossPromotion::OnDestroy() {
    if (instance == this) instance = nullptr;
    UIPage::OnDestroy();
}

bool UIZuvCrossPromotion::IsHaveCrossPromotion() const {
    return Handler() && Handler()->IsAvailable();
}

bool UIZuvCrossPromotion::IsAppInstalled(const std::string& bundleID) {
    return ZuvCrossPromotionHandler::IsAppInstalled(bundleID);
}

bool UIZuvCrossPromotion::ShowCrossPromotion() {
    if (!IsHaveCrossPromotion()) return false;
    if (--m_nRemainning > 0) return false;
    std::shared_ptr<AppInfo> app = Handler()->GetApp(m_nAppCounter++);
    if (!app || app->IsAppInstalled()) return false; // the turn is spent: the next call tries the next app
    Open(std::move(app));
    return true;
}

bool UIZuvCrossPromotion::OpenNow() {
    if (!IsHaveCrossPromotion()) return false;
    for (int i = 0; i < Handler()->GetAppCount(); ++i) {
        std::shared_ptr<AppInfo> app = Handler()->GetApp(m_nAppCounter++);
        if (app && !app->IsAppInstalled()) {
            Open(std::move(app));
            return true;
        }
    }
    return false;
}

void UIZuvCrossPromotion::Open(std::shared_ptr<AppInfo> app) {
    m_showingApp = std::move(app);
    m_nRemainning = Handler() ? Handler()->m_remainingCounter : 5;
    BringToFront();
    if (m_video && m_showingApp->m_videoPath) m_video->PlayVideo(*m_showingApp->m_videoPath, true);
}

void UIZuvCrossPromotion::OnButtonClicked(Button& button) {
    UIPage::OnButtonClicked(button); // the click sound
    if (IsName(button, "CancelButton") || IsName(button, "DarkPanel") || IsName(button, "ExitButton")) {
        Enable(false);
    } else if (IsName(button, "CrossPromotion") || IsName(button, "DownloadButton")) {
        if (m_showingApp) Device::Get().OpenURL(m_showingApp->GetStoreLink());
        Show(false);
        Enable(false);
    }
}

void UIZuvCrossPromotion::OnBackButtonDown() {
    UIPage::OnBackButtonDown();
    Enable(false);
}

} // namespace Zuv
