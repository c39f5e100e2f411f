/*
 * Gives a page its fade, its sliding parts, its button wiring and its place in the drawing order.
 * Enable sets the target state and reports to UIHandler, and PageStep then moves the transition
 * factor towards it each frame. The blocksRaycasts flag of the canvas group doubles as the enabled
 * state. UIHandler in turn switches the raycaster according to the modal pages above.
 */
#include "ui/UIPage.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "ui/RadiusRaycaster.h"
#include "ui/UIHandler.h"
#include "ui/UIMovHelper.h"

namespace Zuv {

using namespace platform;

UIPage::UIPage() = default;

// With editor false only missing references are looked up, so assigned ones survive; with true
// everything is searched again and the lists are rebuilt.
void UIPage::SetUp(bool editor) {
    if (editor || !m_canvasGroup) m_canvasGroup = GetComponent<CanvasGroup>();
    if (editor || !m_canvas) m_canvas = GetComponent<Canvas>();
    if (editor || !m_darkBG)
        if (Transform* dark = transform().Find("DarkPanel"))
            m_darkBG = dark->gameObject().GetComponent<Image>();
    if (editor || m_moveUIs.empty()) {
        m_moveUIs.clear();
        for (UIMovHelper* m : gameObject().GetComponentsInChildren<UIMovHelper>(false))
            m_moveUIs.emplace_back(m);
    }
    if (editor || m_buttons.empty()) {
        m_buttons.clear();
        for (Button* b : gameObject().GetComponentsInChildren<Button>(true))
            m_buttons.emplace_back(b);
    }
    if (editor || !m_raycaster) m_raycaster = GetComponent<RadiusRaycaster>();
}

void UIPage::Awake() {
    PreSet::Awake();
    m_fTransitionFactor = 0;
    if (m_canvasGroup) m_canvasGroup->alpha = 0;
    // Enable(false) clears the enabled flag and tells the handler, and Show(false) hides the page
    // without waiting for a fade.
    Enable(false);
    Show(false);
    UpdateButtonOnClickedListenter(false);
    if (m_dontUseRaycaster) DisableRaycaster();
}

void UIPage::UpdateButtonOnClickedListenter(bool reset) {
    if (reset || m_buttons.empty()) {
        m_buttons.clear();
        for (Button* b : gameObject().GetComponentsInChildren<Button>(true))
            m_buttons.emplace_back(b);
    }
    for (auto& ref : m_buttons) {
        Button* b = ref.get();
        if (!b) continue;
        // Clearing first means that wiring the buttons again does not make one click fire twice.
        b->onClick().RemoveAllListeners();
        // The listener holds the button and the page; either may be gone by the time it fires.
        b->onClick().AddListener([button = Ref<Button>(b), page = Ref<UIPage>(this)] {
            if (button && page) page->OnButtonClicked(*button);
        });
    }
}

void UIPage::Show(bool bShow) {
    gameObject().SetActive(bShow);
}

// A page without a canvas group reads as not enabled.
bool UIPage::IsEnabled() const {
    return m_canvasGroup && m_canvasGroup->blocksRaycasts;
}

void UIPage::Enable(bool bEnable) {
    if (m_canvasGroup) m_canvasGroup->blocksRaycasts = bEnable;
    if (bEnable) {
        gameObject().SetActive(true);
        m_timer = 0;
    }
    for (auto& m : m_moveUIs) {
        if (!m) continue;
        m->m_bHide = !bEnable;
        // Each opening starts the slide from the hidden place, even if the part was still on its
        // way out.
        if (bEnable) m->Reset();
    }
    if (UIHandler* h = UIHandler::I()) {
        if (bEnable) {
            // The order must rise before OnMenuEnable, which sorts the active pages by it.
            UpdateSortingOrder();
            h->OnMenuEnable(this);
        } else {
            h->OnMenuDisable(this);
        }
    } else if (bEnable) {
        UpdateSortingOrder();
    }
}

// Modal means having a dark backdrop that takes touches; a page that opts out of the raycaster
// never blocks the ones below.
bool UIPage::IsModalUI() const {
    if (m_dontUseRaycaster || !m_darkBG) return false;
    return m_darkBG->raycastTarget;
}

void UIPage::OnButtonClicked(Button& button) {
    Log::Info(button.gameObject().name());
    UIHandler::ButtonClicked();
}

void UIPage::OnBackButtonDown() {
    UIHandler::ButtonClicked();
}

void UIPage::Update() {
    PageStep();
}

void UIPage::OnDestroy() {
    if (UIHandler* h = UIHandler::I()) h->Forget(this);
}

void UIPage::PageStep() {
    // The smoothing time is scaled with the game's time: 0.2 at a timeScale of 0.5 is passed on as
    // 0.1.
    PageStep(Time().deltaTime, m_fSmoothDampTime * Time().timeScale);
}

void UIPage::PageStep(float dt, float smooth) {
    // A one-shot request for a full new search, cleared before it runs.
    if (m_validate) {
        m_validate = false;
        SetUp(true);
    }
    if (IsEnabled()) {
        m_fTransitionFactor = Mathf::SmoothDamp(m_fTransitionFactor, 1.f, m_fVelocity, smooth, dt);
        // Back counts only once the page is nearly faded in, so a key press during the opening
        // does not close it.
        if (m_fTransitionFactor > 0.9f && !m_dontUseRaycaster && Input::GetBackKeyDown()) OnBackButtonDown();
    } else {
        m_fTransitionFactor = Mathf::SmoothDamp(m_fTransitionFactor, 0.f, m_fVelocity, smooth, dt);
        // Deactivation waits for the fade to drop below 0.01, which keeps the closing page visible
        // until then.
        if (m_fTransitionFactor < 0.01f) Show(false);
    }
    if (m_canvasGroup) m_canvasGroup->alpha = m_fTransitionFactor;
    for (auto& m : m_moveUIs)
        if (m) m->OnUpdate(dt);
    m_timer += dt;
}

void UIPage::SetSortingOrder(int sortingOrder) {
    if (m_canvas) m_canvas->sortingOrder = sortingOrder;
}

int UIPage::GetSortingOrder() const {
    return m_canvas ? m_canvas->sortingOrder : 0;
}

void UIPage::UpdateSortingOrder() {
    // Pages at the maximum order or marked m_dontChangeOrder keep their place and use up no
    // number.
    if (!m_canvas || m_canvas->sortingOrder == Canvas::SORTING_ORDER_MAX || m_dontChangeOrder) return;
    int order = UIHandler::I() ? UIHandler::I()->SortingOrder() + 1 : m_canvas->sortingOrder;
    // Writing the number back keeps the orders rising: with the handler at 7 this page gets 8, and
    // the next one 9.
    if (UIHandler::I()) UIHandler::I()->SetSortingOrder(order);
    m_canvas->sortingOrder = order;
}

void UIPage::EnableRaycaster() {
    if (m_raycaster && !m_dontUseRaycaster) m_raycaster->SetEnabled(true);
}

void UIPage::DisableRaycaster() {
    if (m_raycaster) m_raycaster->SetEnabled(false);
}

// Sorts higher orders first: 5 against 3 returns -1. Both pointers must be valid unless they are
// equal.
int UIPage::SortingOrderSort(const UIPage* m1, const UIPage* m2) {
    if (m1 == m2) return 0;
    int a = m1->GetSortingOrder(), b = m2->GetSortingOrder();
    return a > b ? -1 : a < b ? 1 : 0;
}

bool UIPage::IsName(const Button& b, std::string_view bname) {
    return b.gameObject().name() == bname;
}

} // namespace Zuv
