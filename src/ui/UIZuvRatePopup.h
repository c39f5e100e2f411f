// The two-stage rating prompt: a do-you-like bar after a few occasions, later a please-rate bar. The
// game pauses (time scale 0) while it is shown; the stages are kept in the preferences.
#pragma once
#include "ui/UIPage.h"

namespace platform {
class Image;
class Label;
} // namespace platform

namespace Zuv {

class UIZuvRatePopup final : public UIPage {
public:
    static constexpr const char* ZUV_GAME_RATED = "ZUV_GAME_RATED";
    static constexpr const char* ZUV_GAME_LIKE = "ZUV_GAME_DO_YOU_LIKE";
    static inline UIZuvRatePopup* _i = nullptr;

    platform::Ref<platform::Image> m_gamIcon, m_gamIconRate;
    platform::Ref<platform::Label> m_rateText;
    platform::Ref<platform::GameObject> m_doYouLikeBar, m_rateBar;

    // Counts one occasion; true when the prompt is now shown.
    static bool ShowRatePopup();
    void Enable(bool bEnable) override;
    void SetRated();
    void OnButtonClicked(platform::Button& button) override;
    // The back key closes the prompt unanswered: a later occasion may still ask.
    void OnBackButtonDown() override;
    bool likeShown() const { return m_likeShown; }
    bool rateShown() const { return m_rateShown; }

    void Awake() override;
    void Start() override;
    void Update() override {} // the page steps after all per-frame updates
    void LateUpdate() override;
    void OnDestroy() override;

private:
    bool m_likeShown = false, m_rateShown = false;
};

} // namespace Zuv
