// The snap-scrolling lists: the endless carousel (wrap, current item, scale, glide, clicks, fling) and
// the pager (fast swipes, slow drags, page icons), driven by real pointer input where it matters.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UI.h"
#include "support/SceneFixture.h"
#include "ui/ScrollRectSnap_CS.h"
#include "ui/ScrollSnapRect.h"
#include "ui/UISnapItem.h"

using namespace platform;
using namespace Zuv;

namespace {

// Builds two kinds of snapping list from bare objects on a canvas and checks where they come to
// rest after clicks, drags and swipes. Box makes each rectangle, centred on its parent, and the
// fixture adds the canvas and assembles the carousel from such boxes. The tests then step frames,
// move the pointer a little per frame where speed matters, and compare the resting offset with the
// chosen item or page. Lists built inside a loop are destroyed at the end of each pass so that the
// next one starts alone under the pointer.
GameObject* Box(const char* name, Transform* parent, Vector2 pos, Vector2 size) {
    auto* go = GameObject::Create(name, parent);
    go->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, pos, size);
    return go;
}

class SnapLists : public testsupport::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        UI::Install(*engine);
        Screen::SetSize(1080, 1920); // one reference unit = one pixel
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        // Pointer presses find their target through the raycaster, so the drag and swipe tests
        // depend on it.
        canvas->AddComponent<GraphicRaycaster>();
    }
    // Five items 200 apart on an endless carousel; wrap lines 500 to each side of the centre.
    ScrollRectSnap_CS* Carousel(int n = 5, float spacing = 200) {
        GameObject* view = Box("View", &canvas->transform(), {0, 0}, {1000, 300});
        // A fully transparent image gives the raycaster something to hit across the view,
        // including the gaps between items.
        view->AddComponent<Image>()->SetColor(Color::Clear());
        auto* c = view->AddComponent<ScrollRectSnap_CS>();
        GameObject* holder = Box("Holder", &view->transform(), {0, 0}, {spacing, 200});
        c->m_listHolder = holder->GetComponent<RectTransform>();
        for (int i = 0; i < n; ++i) {
            GameObject* item = Box("Item", &holder->transform(), {i * spacing, 0}, {180, 180});
            item->AddComponent<Image>();
            c->m_list.emplace_back(item->AddComponent<UISnapItem>());
        }
        c->centerMarker = &Box("Centre", &view->transform(), {0, 0}, {0, 0})->transform();
        // The lines lie n * spacing apart, the length of the whole list, so a wrapped item moves
        // by exactly that: 5 * 200 = 1000 takes 600 to -400 and keeps the spacing even.
        c->m_leftMarker = &Box("Left", &view->transform(), {-n * spacing / 2, 0}, {0, 0})->transform();
        c->m_rightMarker = &Box("Right", &view->transform(), {n * spacing / 2, 0}, {0, 0})->transform();
        return c;
    }
    // Item positions are relative to the holder, so item i sits on the centre marker when HolderX
    // equals -ItemX(i). The resting checks below use this.
    float ItemX(ScrollRectSnap_CS& c, int i) { return c.m_list[size_t(i)]->m_rectTM->anchoredPosition().x; }
    float HolderX(ScrollRectSnap_CS& c) { return c.m_listHolder->anchoredPosition().x; }
    Vector2 Centre() { return {540, 960}; }

    GameObject* canvas = nullptr;
};

} // namespace

TEST_F(SnapLists, CarouselWrapsScalesAndMarksTheNearestItem) {
    ScrollRectSnap_CS& c = *Carousel();
    Step(2);
    // Item 3 (600) and item 4 (800) lie past the right wrap line (500) and go round to the left.
    EXPECT_FLOAT_EQ(ItemX(c, 3), -400);
    EXPECT_FLOAT_EQ(ItemX(c, 4), -200);
    // 400 is still inside the line at 500, so this item stays on the right.
    EXPECT_FLOAT_EQ(ItemX(c, 2), 400);
    EXPECT_EQ(c.GetCurrentSel(), 0);
    EXPECT_TRUE(c.m_list[0]->m_isCurrItem);
    EXPECT_FLOAT_EQ(c.m_list[0]->m_scaleFactor, 1);
    EXPECT_FLOAT_EQ(c.m_list[1]->m_scaleFactor, 0.55f);
    EXPECT_FALSE(c.m_list[1]->m_isCurrItem);
    // The list moved by hand toward item 1 and let go: the nearest item becomes current and glides in.
    c.m_listHolder->SetAnchoredPosition({-130, 0});
    // At -130 item 1 is 70 units from the centre and item 0 is 130 away, so item 1 wins. 120
    // frames are two seconds, enough for the glide.
    Step(120);
    EXPECT_EQ(c.GetCurrentSel(), 1);
    EXPECT_NEAR(HolderX(c), -200, 0.5f);
    // More than 1.5 of the two seconds means that the item became current early in the glide, not
    // on arrival.
    EXPECT_GT(c.m_list[1]->GetTimeSinceSelected(), 1.5f);
    // The time returns to zero as soon as an item is no longer current.
    EXPECT_FLOAT_EQ(c.m_list[0]->GetTimeSinceSelected(), 0);
}

TEST_F(SnapLists, CarouselClicksChooseTheCurrentItemAndGlideToOthers) {
    ScrollRectSnap_CS& c = *Carousel();
    Step(30);
    ASSERT_FALSE(c.IsScrolling());
    EXPECT_TRUE(c.OnItemClick(c.m_list[0]->m_rectTM.get())); // the current one: chosen
    // False means that the click only started a glide; the item becomes current later.
    EXPECT_FALSE(c.OnItemClick(c.m_list[2]->m_rectTM.get()));
    EXPECT_TRUE(c.IsScrolling()) << "counts as scrolling before the list moves";
    Step(120);
    EXPECT_EQ(c.GetCurrentSel(), 2);
    // Compared with the item's own position rather than a fixed number, because wrapping may move
    // items while the list glides.
    EXPECT_NEAR(HolderX(c), -ItemX(c, 2), 0.5f);
    c.SetDesiredSel(4, true); // a jump
    EXPECT_EQ(c.GetCurrentSel(), 4);
    // No Step since the jump, so the holder must already be in place.
    EXPECT_FLOAT_EQ(HolderX(c), -ItemX(c, 4));
    // An unknown item, here null, yields -1 rather than a valid index.
    EXPECT_EQ(c.GetItemIndex(nullptr), -1);
}

TEST_F(SnapLists, CarouselDragFollowsTheFingerAndAFastFlingTravelsFartherThenSnaps) {
    struct Case {
        int frames;  // frames the 240-unit drag takes
        bool flings; // a quick flick keeps going after the release
    };
    // Both cases drag 240 units. Over 24 frames that is 10 per frame, over 3 frames 80 per frame,
    // so only the speed differs.
    for (Case k : {Case{24, false}, Case{3, true}}) {
        ScrollRectSnap_CS& c = *Carousel();
        Step(2);
        host->input().Press(Centre());
        Step();
        // Counting from 1 makes the last move land on exactly the full distance.
        for (int f = 1; f <= k.frames; ++f) {
            host->input().MoveTo(Centre() - Vector2(240.f * f / k.frames, 0));
            Step();
        }
        EXPECT_TRUE(c.IsDragging());
        EXPECT_NEAR(HolderX(c), -240, 1) << "follows the finger";
        // The pause lets the drag speed die away, so the release starts no fling.
        if (!k.flings) Step(10); // held still before letting go
        host->input().Release();
        Step(6);
        if (k.flings) {
            EXPECT_LT(HolderX(c), -300) << "carried on by the fling";
        }
        Step(240);
        const int sel = c.GetCurrentSel();
        EXPECT_NEAR(HolderX(c), -ItemX(c, sel), 0.5f) << "rests on an item";
        if (k.flings) {
            // Two spacings of 200. The absolute value allows for an item that has wrapped to the
            // left side.
            EXPECT_GE(std::abs(ItemX(c, sel)), 400) << "a fling travels more than one item";
        } else {
            // At -240 item 1 is 40 units off the centre and item 2 is 160 off.
            EXPECT_EQ(sel, 1) << "a slow drag of 1.2 items settles on the nearest";
        }
        DestroyImmediate(&c.gameObject());
    }
}

TEST_F(SnapLists, PagerTurnsOnAFastShortSwipeOnlyAndMarksThePage) {
    struct Case {
        float distance, seconds;
        int wantPage;
    };
    // 720 wide pages: 150 units in 0.2 s turns a page; slowly it settles back; longer than a page is no
    // swipe.
    for (Case k : {Case{150, 0.2f, 1}, Case{150, 0.4f, 0}, Case{900, 0.2f, 1}, Case{-150, 0.2f, 0}}) {
        GameObject* view = Box("Pager", &canvas->transform(), {0, 0}, {720, 400});
        view->AddComponent<Image>()->SetColor(Color::Clear());
        auto* pager = view->AddComponent<ScrollSnapRect>();
        auto* scroll = view->AddComponent<ScrollRect>();
        scroll->vertical = false;
        // With inertia on, the scroll rect would keep moving the content after the release and
        // compete with the pager's glide.
        scroll->inertia = false;
        GameObject* content = Box("Content", &view->transform(), {0, 0}, {720, 400});
        scroll->content = content->GetComponent<RectTransform>();
        // The pages start stacked on one spot; spreading them out is left to the pager.
        for (int i = 0; i < 3; ++i)
            Box("Page", &content->transform(), {0, 0}, {720, 400});
        GameObject* icons = Box("Icons", &canvas->transform(), {0, -300}, {300, 40});
        for (int i = 0; i < 3; ++i)
            Box("Icon", &icons->transform(), {i * 50.f, 0}, {10, 10})->AddComponent<Image>();
        pager->pageSelectionIcons = &icons->transform();
        // Two different sizes, so the icon's width reveals which sprite was applied and whether
        // the icon was resized to it.
        auto dot = [](int px) { return Sprite::Create(std::make_shared<Texture>(px, px)); };
        pager->unselectedPage = dot(10);
        pager->selectedPage = dot(30);
        // The content, icons and sprites must all be assigned before this first step, when the
        // pager sets itself up.
        Step(2);
        ASSERT_EQ(pager->pageCount(), 3);
        EXPECT_EQ(pager->currentPage(), 0);
        auto* icon0 = icons->transform().children()[0]->gameObject().GetComponent<Image>();
        EXPECT_EQ(icon0->sprite(), pager->selectedPage);
        // The icon was created 10 wide, so 30 proves that it took the size of the selected sprite.
        EXPECT_FLOAT_EQ(icon0->rectTransform()->sizeDelta().x, 30) << "native size";
        // At 60 frames per second 0.2 s becomes 12 moves and 0.4 s becomes 24.
        const int frames = static_cast<int>(k.seconds * 60);
        host->input().Press(Centre());
        Step();
        for (int f = 1; f <= frames; ++f) {
            host->input().MoveTo(Centre() - Vector2(k.distance * f / frames, 0));
            Step();
        }
        host->input().Release();
        Step(90);
        EXPECT_EQ(pager->currentPage(), k.wantPage) << k.distance << " in " << k.seconds;
        EXPECT_FALSE(pager->gliding());
        // The content is centred on the middle page, so page 0 rests at +720, page 1 at 0 and page
        // 2 would rest at -720.
        EXPECT_FLOAT_EQ(content->GetComponent<RectTransform>()->anchoredPosition().x,
                        -720.f * (k.wantPage - 1));
        auto* want = icons->transform().children()[size_t(k.wantPage)]->gameObject().GetComponent<Image>();
        EXPECT_EQ(want->sprite(), pager->selectedPage);
        DestroyImmediate(view);
        // The icons hang from the canvas, not from the view, so destroying the view alone would
        // leave them behind.
        DestroyImmediate(icons);
    }
}
