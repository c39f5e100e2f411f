#include "services/UIZuvCrossPromotionBanner.h"

#include "foundation/ZuvHelper.h"
#include "platform/core/GameObject.h"
#include "platform/device/Device.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "services/AppInfo.h"
#include "services/ZuvCrossPromotionHandler.h"
#include "services/ZuvStreamVideo.h"

namespace Zuv {

using namespace platform;

namespace {
ZuvCrossPromotionHandler* Handler() {
    return ZuvCrossPromotionHandler::_instance;
}
constexpr const char* MARKER_NAMES[UIZuvCrossPromotionBanner::COUNT] = {"TLMarker", "BLMarker", "BRMarker",
                                                                        "TRMarker"};
} // namespace

void UIZuvCrossPromotionBanner::Awake() {
    instance = this;
    UIPage::Awake();
}

void UIZuvCrossPromotionBanner::OnDestroy() {
    if (instance == this) instance = nullptr;
    UIPage::OnDestroy();
}

void UIZuvCrossPromotionBanner::SetUp(bool editor) {
    UIPage::SetUp(editor);
    if (editor || !m_plusMarkers[0])
        for (int i = 0; i < COUNT; ++i)
            m_plusMarkers[i] = ZuvHelper::FindChildRecursive<RectTransform>(gameObject(), MARKER_NAMES[i]);
}

bool UIZuvCrossPromotionBanner::IsHaveCrossPromotion() const {
    return Handler() && Handler()->IsAvailable();
}

void UIZuvCrossPromotionBanner::UpdatePlusBTPos() {
    RectTransform* marker = m_plusMarkers[m_plusBTPos].get();
    if (!m_videoHolder || !marker) return;
    m_videoHolder->transform().SetParent(&marker->transform(), false);
    m_videoHolder->transform().SetLocalPosition(Vector3(0));
    m_videoHolder->transform().SetLocalScale(Vector3(1));
    m_videoHolder->SetAnchoredPosition({0, 0});
}

bool UIZuvCrossPromotionBanner::ShowCrossPromotion(POS pos, Vector2 offset) {
    UIZuvCrossPromotionBanner* self = instance;
    if (!self) return false;
    self->m_plusBTPos = pos;
    self->UpdatePlusBTPos();
    if (self->m_videoHolder) self->m_videoHolder->SetAnchoredPosition(offset);
    std::shared_ptr<AppInfo> found;
    ZuvCrossPromotionHandler* h = Handler();
    if (h && !h->IsAllAppInstalled()) {
        for (int tries = 0; tries <= h->GetAppCount(); ++tries) {
            found = h->GetApp(self->m_nAppCounter++);
            if (!found || !found->IsAppInstalled()) break;
        }
    }
    self->BringToFront();
    const bool allInstalled = !h || !h->m_finished || h->IsAllAppInstalled();
    self->ShowApp(allInstalled ? nullptr : found);
    return true;
}

bool UIZuvCrossPromotionBanner::ShowCrossPromotion(Vector3 ppos) {
    if (!ShowCrossPromotion(TL, Vector2(0))) return false;
    if (instance->m_videoHolder) instance->m_videoHolder->transform().SetPosition(ppos);
    return true;
}

void UIZuvCrossPromotionBanner::HideCrossPromotion() {
    if (!instance) return;
    instance->Enable(false);
    instance->Show(false);
}

Transform* UIZuvCrossPromotionBanner::GetVideoTransform() {
    return instance && instance->m_videoHolder ? &instance->m_videoHolder->transform() : nullptr;
}

void UIZuvCrossPromotionBanner::NextApp() {
    ZuvCrossPromotionHandler* h = Handler();
    if (!h || h->GetAppCount() == 0) {
        ShowApp(nullptr);
        return;
    }
    std::shared_ptr<AppInfo> app;
    for (int i = 0; i < h->GetAppCount(); ++i) {
        app = h->GetApp(m_nAppCounter++);
        if (!app->IsAppInstalled()) break;
    }
    ShowApp(app); // with every app installed, the last one tried stays shown
}

void UIZuvCrossPromotionBanner::ShowApp(std::shared_ptr<AppInfo> app) {
    m_showingApp = std::move(app);
    Image* frame = m_videoPlayer ? m_videoPlayer->m_frameImage.get() : nullptr;
    if (!m_showingApp || !m_showingApp->m_videoPath) {
        m_showingApp.reset();
        if (frame) frame->gameObject().SetActive(false);
        return;
    }
    if (frame) frame->gameObject().SetActive(true);
    if (m_videoPlayer) m_videoPlayer->PlayVideo(*m_showingApp->m_videoPath, true);
}

void UIZuvCrossPromotionBanner::OnButtonClicked(Button& button) {
    const std::string& name = button.gameObject().name();
    const bool close =
        IsName(button, "CancelButton") || IsName(button, "DarkPanel") || IsName(button, "ExitButton");
    const bool promo = name.find("CrossPomotionButton") != std::string::npos;
    if (!close && !promo) return;
    UIPage::OnButtonClicked(button); // the click sound
    if (promo) {
        if (m_showingApp)
            Device::Get().OpenURL(m_showingApp->GetStoreLink());
        else
            ZuvHelper::MoreGames();
    }
    NextApp();
}

} // namespace Zuv
