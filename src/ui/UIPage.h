// One screen of the menu stack on its own canvas: fades itself in and out, collects its buttons and
// routes their clicks to OnButtonClicked by the button's object name.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "foundation/PreSet.h"
#include "platform/core/Object.h"
#include "ui/MB.h"

namespace platform {
class Button;
class Canvas;
class CanvasGroup;
class Image;
} // namespace platform

namespace Zuv {

class RadiusRaycaster;
class UIMovHelper;

class UIPage : public PreSet {
public:
    UIPage();

    bool m_validate = false;
    platform::Ref<platform::CanvasGroup> m_canvasGroup;
    platform::Ref<platform::Image> m_darkBG;
    std::vector<platform::Ref<UIMovHelper>> m_moveUIs;
    std::vector<platform::Ref<platform::Button>> m_buttons;
    bool m_dontUseRaycaster = false;
    bool m_dontChangeOrder = false;
    float m_fSmoothDampTime = 0.15f;

    void Awake() override;
    void SetUp(bool editor) override;
    void Update() override;
    void OnDestroy() override;
    virtual void Enable(bool bEnable);
    virtual bool IsModalUI() const;
    virtual void OnButtonClicked(platform::Button& button);
    // The answer of a message box this page opened, with the id the page gave it.
    virtual void OnMessageReceiver(MB /*mbSent*/, const std::string& /*id*/) {}
    virtual void OnBackButtonDown();

    void Show(bool bShow);
    bool IsEnabled() const;
    void SetSortingOrder(int sortingOrder);
    int GetSortingOrder() const;
    void UpdateSortingOrder();
    // Raises the page above the others and shows it enabled (the navigation step of both controllers).
    void BringToFront() {
        UpdateSortingOrder();
        Show(false);
        Enable(true);
        Show(true);
    }
    // The page at `index` wrapped into the list (negative indices count from the end); null when empty.
    static UIPage* AtWrappedIndex(const std::vector<UIPage*>& pages, int index) {
        if (pages.empty()) return nullptr;
        const int n = static_cast<int>(pages.size());
        return pages[static_cast<size_t>(((index % n) + n) % n)];
    }
    void EnableRaycaster();
    void DisableRaycaster();
    void UpdateButtonOnClickedListenter(bool reset);
    static int SortingOrderSort(const UIPage* m1, const UIPage* m2);
    static bool IsName(const platform::Button& b, std::string_view bname);
    void SetIndex(int index) { m_index = index; }
    int GetIndex() const { return m_index; }
    float TransitionFactor() const { return m_fTransitionFactor; }
    void SetTransitionFactor(float f) { m_fTransitionFactor = f; }
    float timer() const { return m_timer; }
    RadiusRaycaster* raycaster() const { return m_raycaster.get(); }

protected:
    // One fade and back-key step (pages that run it after all updates call it from there), on the
    // scaled frame time.
    void PageStep();
    // The same step on a given time step and smoothing time: a page shown while the game is paused
    // (time scale 0) fades on unscaled time, or it would never appear.
    void PageStep(float dt, float smoothTime);

    platform::Ref<platform::Canvas> m_canvas;
    platform::Ref<RadiusRaycaster> m_raycaster;
    float m_fTransitionFactor = 0;
    int m_index = -1;
    float m_timer = 0;

private:
    float m_fVelocity = 0;
};

} // namespace Zuv
