// Page stack: navigation, sorting, modality, the back key and the fade.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/UI.h"
#include "support/SceneFixture.h"
#include "ui/RadiusRaycastHandler.h"
#include "ui/RadiusRaycaster.h"
#include "ui/UIHandler.h"
#include "ui/UIHandlerB.h"

using namespace platform;
using namespace Zuv;

namespace {

// Counts activations and back events, so a test can see a page being switched off and on again
// even when its visible state ends up the same. The back override calls the base first and then
// counts, so a press that the handler withholds leaves the count alone.
struct CountingPage : UIPage {
    int enables = 0, backs = 0;
    void OnEnable() override { ++enables; }
    void Update() override { UIPage::Update(); }
    void OnBackButtonDown() override {
        UIPage::OnBackButtonDown();
        ++backs;
    }
};
struct HomePage final : CountingPage {};
struct SkinsPage final : CountingPage {};
struct ModalA final : CountingPage {};
struct ModalB final : CountingPage {};
struct Overlay final : CountingPage {};

// Takes the controller type as a parameter, so UIHandler and UIHandlerB run over the same five
// pages and differences in the tests come from the controller.
template <class Handler>
class StackScene : public testsupport::SceneFixture {
protected:
    // The order of the AddPage calls is part of the tests: home is index 0, skins 1, modalA 2,
    // modalB 3 and overlay 4. Inserting or moving a page breaks the GetIndex check and the lookup
    // by index 6. The final Step runs a frame before the test body touches the handler.
    void SetUp() override {
        SceneFixture::SetUp();
        UI::Install(*engine);
        Prefab menus("Menus", [this](GameObject& root) {
            root.AddComponent<RadiusRaycastHandler>();
            home = AddPage<HomePage>(root, false);
            skins = AddPage<SkinsPage>(root, false);
            modalA = AddPage<ModalA>(root, true);
            modalB = AddPage<ModalB>(root, true);
            overlay = AddPage<Overlay>(root, false);
            handler = root.AddComponent<Handler>();
        });
        Instantiate(menus);
        Step();
    }
    template <class T>
    T* AddPage(GameObject& root, bool modal) {
        auto* go = GameObject::Create(typeid(T).name(), &root.transform());
        go->AddComponent<RectTransform>();
        go->AddComponent<Canvas>();
        go->AddComponent<CanvasGroup>();
        go->AddComponent<RadiusRaycaster>();
        // The DarkPanel child is the only difference in how modal and plain pages are built, so
        // the modality checks rest on it.
        if (modal) {
            auto* dark = GameObject::Create("DarkPanel", &go->transform());
            dark->AddComponent<RectTransform>()->Stretch();
            dark->AddComponent<Image>();
        }
        return go->AddComponent<T>();
    }
    // Reads the page's raycaster switch instead of sending a touch, because blocking a page shows
    // up as its raycaster being disabled.
    bool Takes(UIPage* p) { return p->raycaster()->enabled(); }

    Handler* handler = nullptr;
    HomePage* home = nullptr;
    SkinsPage* skins = nullptr;
    ModalA* modalA = nullptr;
    ModalB* modalB = nullptr;
    Overlay* overlay = nullptr;
};

using MenuStack = StackScene<UIHandler>;

} // namespace

TEST_F(MenuStack, PagesStartHiddenAndNavigationKeepsHomeOnTop) {
    for (UIPage* p : handler->menus()) EXPECT_FALSE(p->gameObject().activeSelf());
    EXPECT_EQ(handler->menus().size(), 5u);
    EXPECT_EQ(skins->GetIndex(), 1);
    handler->GotoMenu<HomePage>();
    handler->GotoMenu<SkinsPage>();
    EXPECT_TRUE(handler->IsCurrMenu(typeid(SkinsPage)));
    EXPECT_FALSE(home->IsEnabled());
    handler->PopMenu();
    EXPECT_TRUE(handler->IsCurrMenu(typeid(HomePage)));
    EXPECT_TRUE(home->IsEnabled());
    EXPECT_FALSE(skins->IsEnabled());
    // Skins was opened later, yet home must sort above it after the pop, because skins may still
    // be drawn while it fades out.
    EXPECT_GT(home->GetSortingOrder(), skins->GetSortingOrder());
    EXPECT_EQ(handler->menuStack().size(), 1u);
    // HomePage derives from UIPage, but the lookup compares the exact type, so asking for the base
    // class finds no match.
    EXPECT_FALSE(handler->IsCurrMenu(typeid(UIPage))) << "exact type only";
    handler->PopMenu();
    handler->PopMenu(); // empty stack: nothing
    EXPECT_EQ(handler->GetCurrMenu(), nullptr);
}

// Covers the two flags of GotoMenu and the case where the requested page is already on top, which
// must not push a second entry.
TEST_F(MenuStack, GotoTopAgainRerunsItsEnableAndReplaceLastDropsTheOldTop) {
    handler->GotoMenu<HomePage>();
    int before = home->enables;
    handler->GotoMenu<HomePage>();
    EXPECT_EQ(handler->menuStack().size(), 1u);
    EXPECT_EQ(home->enables, before + 1) << "deactivated and activated again";
    // The second flag swaps the top entry, so the stack goes from home alone to skins alone.
    // Popping the overlay afterwards lands on skins, which shows the swap held.
    handler->GotoMenu<SkinsPage>(false, true); // skins replaces home on the stack
    EXPECT_EQ(handler->menuStack().size(), 1u);
    handler->GotoMenu<Overlay>();
    handler->PopMenu();
    EXPECT_TRUE(handler->IsCurrMenu(typeid(SkinsPage)));
    // With the first flag set, home ends up as the single entry; a plain call would have stacked
    // it over skins and given two.
    handler->GotoMenu<HomePage>(true);
    EXPECT_EQ(handler->menuStack().size(), 1u);
    handler->GotoMenu(typeid(int)); // no such page: nothing
    EXPECT_TRUE(handler->IsCurrMenu(typeid(HomePage)));
}

// Pages are switched with Enable rather than GotoMenu here, so blocking has to follow the active
// pages and not the navigation stack.
TEST_F(MenuStack, TopmostModalBlocksEveryPageBelowIt) {
    handler->GotoMenu<HomePage>();
    EXPECT_TRUE(Takes(home));
    EXPECT_FALSE(handler->HaveModalNode());
    modalA->Enable(true);
    EXPECT_TRUE(handler->HaveModalNode());
    EXPECT_TRUE(Takes(modalA));
    EXPECT_FALSE(Takes(home));
    EXPECT_EQ(RadiusRaycastHandler::I()->enabledList().size(), 1u) << "only the modal page can be hit";
    // The order from the bottom is now home, modalA, modalB, overlay. The topmost modal is modalB,
    // so it and the overlay above it take touches, while modalA and home below it do not.
    modalB->Enable(true);
    overlay->Enable(true); // non-modal, above both
    EXPECT_TRUE(Takes(overlay));
    EXPECT_TRUE(Takes(modalB));
    EXPECT_FALSE(Takes(modalA));
    EXPECT_FALSE(Takes(home));
    EXPECT_EQ(handler->m_lasMenu, overlay);
    // Closing modalB hands the blocking role back to modalA, and closing that one frees home.
    // Blocking is therefore worked out again on each change, not just when a page opens.
    modalB->Enable(false);
    overlay->Enable(false);
    EXPECT_TRUE(Takes(modalA));
    modalA->Enable(false);
    EXPECT_TRUE(Takes(home));
    EXPECT_FALSE(handler->HaveModalNode());
    EXPECT_EQ(handler->ActivedMenus().size(), 1u);
}

TEST_F(MenuStack, BackKeyWaitsForTheFadeAndSkipsPagesWithoutTouches) {
    handler->GotoMenu<HomePage>();
    // This press arrives while the transition factor is under 0.9 and is dropped, not queued:
    // after the later press the count is 1, not 2.
    host->input().PressBack();
    Step();
    EXPECT_EQ(home->backs, 0) << "factor still low";
    EXPECT_LT(home->TransitionFactor(), 0.9f);
    Step(60);
    EXPECT_GT(home->TransitionFactor(), 0.9f);
    host->input().PressBack();
    Step();
    EXPECT_EQ(home->backs, 1);
    // A page that opts out of the raycaster gets no back events either, even though it is fully
    // faded in.
    home->m_dontUseRaycaster = true;
    host->input().PressBack();
    Step();
    EXPECT_EQ(home->backs, 1);
    EXPECT_FALSE(home->IsModalUI());
}

// Enable(false) only starts the fade. The object stays active until the factor falls below 0.01,
// so code must not take an active object for an enabled page.
TEST_F(MenuStack, DisabledPageFadesOutThenHidesItself) {
    handler->GotoMenu<HomePage>();
    Step(60);
    auto* group = home->GetComponent<CanvasGroup>();
    EXPECT_GT(group->alpha, 0.9f);
    home->Enable(false);
    // Three frames are enough to drop alpha below 0.9 but not to reach 0.01, which places the
    // check inside the fade. A change to the fade speed or frame time can move it out of that
    // window.
    Step(3);
    EXPECT_TRUE(home->gameObject().activeSelf()) << "still visible while fading";
    EXPECT_LT(group->alpha, 0.9f);
    EXPECT_GT(group->alpha, 0.01f);
    // The limit of 120 makes a fade that never finishes fail the test instead of hanging it.
    ASSERT_TRUE(host->RunUntil([&] { return !home->gameObject().activeSelf(); }, 120));
    EXPECT_LT(home->TransitionFactor(), 0.01f);
}

TEST_F(MenuStack, FixedTopOrderAndHideAll) {
    // The order is set before the page is enabled, so both its own activation and home's later one
    // have a chance to renumber it. Being first in ActivedMenus shows that the list starts with
    // the topmost page.
    modalA->SetSortingOrder(Canvas::SORTING_ORDER_MAX);
    modalA->Enable(true);
    handler->GotoMenu<HomePage>();
    EXPECT_EQ(modalA->GetSortingOrder(), Canvas::SORTING_ORDER_MAX) << "never re-ordered";
    EXPECT_EQ(handler->ActivedMenus().front(), modalA);
    // No Step follows, so the pages must be inactive as soon as the call returns, unlike
    // Enable(false), which fades.
    handler->HideAllMenus();
    EXPECT_TRUE(handler->ActivedMenus().empty());
    EXPECT_TRUE(handler->menuStack().empty());
    for (UIPage* p : handler->menus()) EXPECT_FALSE(p->gameObject().activeSelf());
    // With five pages, 6 % 5 is 1, which is skins. Opening by index shows the page without pushing
    // it, so the stack stays empty.
    handler->GotoMenu(6); // index modulo the page count: skins
    EXPECT_TRUE(skins->IsEnabled());
    EXPECT_TRUE(handler->menuStack().empty());
}

TEST_F(MenuStack, SecondControllerDestroysItself) {
    // The Ref turns false once its object is destroyed, so it can be tested after the Step, where
    // a raw pointer would dangle.
    Ref<GameObject> other = GameObject::Create("Other");
    other->AddComponent<UIHandler>();
    Step();
    EXPECT_FALSE(other);
    EXPECT_EQ(UIHandler::I(), handler);
}

using MenuStackB = StackScene<UIHandlerB>;

// The count is read once skins covers home, so a pop that switched home off and on would raise it.
// Here HideAllMenus leaves home on the stack while its object is inactive, so a non-empty stack
// does not mean a visible page.
TEST_F(MenuStackB, PopOnlyEnablesTheNewTopAndHideAllKeepsTheStack) {
    ASSERT_EQ(UIHandlerB::I(), handler);
    handler->GotoMenu(typeid(HomePage));
    handler->GotoMenu(typeid(SkinsPage));
    int enables = home->enables;
    handler->PopMenu();
    EXPECT_TRUE(home->IsEnabled());
    EXPECT_EQ(home->enables, enables) << "no deactivate and reactivate";
    handler->HideAllMenus();
    EXPECT_EQ(handler->menuStack().size(), 1u);
    EXPECT_FALSE(home->gameObject().activeSelf());
}
