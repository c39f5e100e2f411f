// The corner banner: a small looping video of one of the maker's apps pinned to a corner of the
// screen. Tapping it opens the app's store page (or the maker's listing when no app is shown) and moves
// on to the next app; the banner stays open until hidden.
#pragma once
#include <array>
#include <memory>

#include "platform/math/Math.h"
#include "ui/UIPage.h"

namespace platform {
class RectTransform;
class Transform;
} // namespace platform

namespace Zuv {

class AppInfo;
class ZuvStreamVideo;

class UIZuvCrossPromotionBanner final : public UIPage {
public:
    enum POS { TL = 0, BL = 1, BR = 2, TR = 3, COUNT = 4 };

    static inline UIZuvCrossPromotionBanner* instance = nullptr;

    std::shared_ptr<AppInfo> m_showingApp;
    int m_nAppCounter = 0;
    POS m_plusBTPos = TL;
    std::array<platform::Ref<platform::RectTransform>, COUNT> m_plusMarkers; // one per corner, by POS
    platform::Ref<platform::RectTransform> m_videoHolder;                    // carries the video
    platform::Ref<ZuvStreamVideo> m_videoPlayer;

    static bool ShowCrossPromotion(POS pos, platform::Vector2 offset);
    static bool ShowCrossPromotion(platform::Vector3 ppos);
    static void HideCrossPromotion();
    static platform::Transform* GetVideoTransform();
    bool IsHaveCrossPromotion() const;
    bool IsShowing() const { return IsEnabled(); }
    void NextApp();
    void UpdatePlusBTPos();
    void Enable(bool bEnable) override { UIPage::Enable(bEnable); }
    void SetUp(bool editor) override;

    void Awake() override;
    void Update() override { UIPage::Update(); }
    void OnDestroy() override;
    void OnButtonClicked(platform::Button& button) override;

private:
    void ShowApp(std::shared_ptr<AppInfo> app); // none: the frame image is switched off
};

} // namespace Zuv
