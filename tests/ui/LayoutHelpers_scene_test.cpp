// Slide helpers, sprite-aspect fitting, list width and the resize watcher.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasSystem.h"
#include "platform/ui/UI.h"
#include "support/SceneFixture.h"
#include "ui/OnScreenResize.h"
#include "ui/UIFixedSize.h"
#include "ui/UIListAutoResize.h"
#include "ui/UIMovHelper.h"
#include "ui/ZuvPlatform.h"

using namespace platform;
using namespace Zuv;

namespace {
// The helpers under test need the UI parts of the engine, which the plain scene fixture does not
// install. The engine comes from the base fixture, so its SetUp has to run before UI::Install
// dereferences it.
class Helpers : public testsupport::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        UI::Install(*engine);
    }
};
// Counts the OnResize calls it receives. Both overrides pass on to the base class first, so the
// watcher's own change detection keeps running and the counter only observes it.
struct CountingResize final : OnScreenResize {
    int fired = 0;
    void Update() override { OnScreenResize::Update(); }
    void OnResize() override {
        OnScreenResize::OnResize();
        ++fired;
    }
};
} // namespace

TEST_F(Helpers, SlideHelperHiddenPlaceFollowsMarkerAndMask) {
    struct Case {
        bool marker;
        Vector3 dir, wantHidden;
    };
    // The hidden place is the marker's position in the parent's space, multiplied axis by axis by
    // the direction. With the part at (10, 20, 0) and the marker 500 below it, y is 20 - 500 =
    // -480; a direction of (1, 0, 1) turns that y into 0. With no marker the hidden place is the
    // shown place itself.
    for (auto c : {Case{false, {1, 1, 1}, {10, 20, 0}}, Case{true, {1, 1, 1}, {10, -480, 0}},
                   Case{true, {1, 0, 1}, {10, 0, 0}}}) {
        auto* go = GameObject::Create("Part");
        // The part stays inactive until its place and its marker are set, so the helper first
        // becomes active with both already there.
        go->SetActive(false);
        go->transform().SetLocalPosition({10, 20, 0});
        if (c.marker) GameObject::Create("markerOut", &go->transform())->transform().SetLocalPosition({0, -500, 0});
        auto* m = go->AddComponent<UIMovHelper>();
        go->SetActive(true);
        m->SetDir(c.dir);
        EXPECT_EQ(m->GetOrgHidePosition(), c.wantHidden);
        m->Reset();
        EXPECT_EQ(go->transform().localPosition(), c.wantHidden);
        // No engine frame runs here, so the delta time is set by hand before each direct OnUpdate.
        // 120 updates of 1/60 s give the slide two seconds to come within 0.01 of the shown place.
        for (int i = 0; i < 120; ++i) {
            Time().deltaTime = 1.f / 60;
            m->OnUpdate();
        }
        EXPECT_NEAR(glm::distance(go->transform().localPosition(), Vector3(10, 20, 0)), 0, 1e-2);
        m->Show(false);
        EXPECT_FALSE(m->IsShowing());
    }
}

TEST_F(Helpers, FixedSizeKeepsTheSpriteAspect) {
    struct Case {
        int w, h;
        Vector3 want;
    };
    // The longer side of the sprite keeps the scale of 2 and the other shrinks by the aspect:
    // 200x100 gives y = 2 * 100 / 200 = 1, and 100x400 gives x = 2 * 100 / 400 = 0.5. The z scale
    // of 3 has to survive untouched.
    for (auto c : {Case{64, 64, {2, 2, 3}}, Case{200, 100, {2, 1, 3}}, Case{100, 400, {0.5f, 2, 3}}}) {
        auto* go = GameObject::Create("Icon");
        go->transform().SetLocalScale({2, 2, 3});
        go->AddComponent<RectTransform>();
        auto* img = go->AddComponent<Image>();
        auto* fit = go->AddComponent<UIFixedSize>();
        img->SetOverrideSprite(Sprite::Create(std::make_shared<Texture>(c.w, c.h)));
        fit->UpdateSize();
        EXPECT_EQ(go->transform().localScale(), c.want) << c.w << "x" << c.h;
    }
}

TEST_F(Helpers, ListFrameNeverShrinksBelowItsMinimum) {
    auto* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    auto* holder = GameObject::Create("Holder", &canvas->transform())->AddComponent<RectTransform>();
    auto* frameGo = GameObject::Create("Frame", &canvas->transform());
    auto* frame = frameGo->AddComponent<RectTransform>();
    auto* list = frameGo->AddComponent<UIListAutoResize>();
    list->m_holderList = holder;
    list->m_fItemSize = 200;
    list->m_fExtra = 50;
    // Both expected widths are whole items plus the extra: 2 * 200 + 50 = 450 and 4 * 200 + 50 =
    // 850. Content of 300 therefore still gets a frame wider than itself.
    for (auto [content, want] : {std::pair{300.f, 450.f}, std::pair{1000.f, 850.f}}) {
        holder->SetSizeDelta({content, 100});
        // The first layout settles the holder's new size before the list reads it; the second
        // settles the frame before its width is checked.
        CanvasSystem::Get()->Layout(1080, 1920);
        list->Update();
        CanvasSystem::Get()->Layout(1080, 1920);
        EXPECT_FLOAT_EQ(frame->rect().width(), want);
    }
}

TEST_F(Helpers, ResizeWatcherFiresFirstThenOnChangesAndPlatformFilter) {
    auto* w = GameObject::Create("Cam")->AddComponent<CountingResize>();
    // The first frame counts as a change although the size has not moved. After that only a new
    // screen size or ResetMe makes the watcher fire, so the three idle frames add nothing.
    Step();
    EXPECT_EQ(w->fired, 1);
    Step(3);
    EXPECT_EQ(w->fired, 1);
    Screen::SetSize(600, 960);
    Step();
    EXPECT_EQ(w->fired, 2);
    w->ResetMe();
    Step();
    EXPECT_EQ(w->fired, 3);
    auto* ios = GameObject::Create("iOSOnly");
    // The platform is chosen while the object is inactive, so the filter sees iOS when it wakes.
    // On a host that is not iOS it then switches its own object off again.
    ios->SetActive(false);
    ios->AddComponent<ZuvPlatform>()->m_osType = ZuvPlatform::OS::iOS;
    ios->SetActive(true);
    EXPECT_FALSE(ios->activeSelf());
}
