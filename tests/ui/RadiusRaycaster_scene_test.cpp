// Finger-sized hit testing: radius, priority, drawing order, off-screen touches, handler vs canvases.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasSystem.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/UI.h"
#include "support/SceneFixture.h"
#include "ui/RadiusRaycastHandler.h"
#include "ui/RadiusRaycaster.h"
#include "ui/RadiusTouchUI.h"
#include "ui/ZuvEventSysHandler.h"

using namespace platform;
using Zuv::RadiusRaycaster;
using Zuv::RadiusRaycastHandler;
using Zuv::RadiusTouchUI;
using P = RadiusTouchUI::Priority;

namespace {

class RadiusScene : public testsupport::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        UI::Install(*engine);
        Screen::SetSize(1080, 1920); // one local unit = one pixel
    }
    // One canvas with its own raycaster. The sorting order is also part of the name, so that
    // several canvases in one scene can be told apart.
    RadiusRaycaster* MakeCanvas(int order) {
        auto* go = GameObject::Create("Canvas" + std::to_string(order));
        go->AddComponent<Canvas>()->sortingOrder = order;
        return go->AddComponent<RadiusRaycaster>();
    }
    // A button image centred at `pos` (pixels from the bottom-left), optionally with touch settings.
    Image* MakeButton(RadiusRaycaster* canvas, const char* name, Vector2 pos, Vector2 size, bool touch = false,
                      P priority = P::Normal) {
        auto* go = GameObject::Create(name, &canvas->transform());
        go->AddComponent<RectTransform>()->Place({0, 0}, pos, size);
        auto* img = go->AddComponent<Image>();
        go->AddComponent<Button>();
        // Without this component a button is a plain widget: only its exact rectangle reacts,
        // unless the canvas switches its global radius on.
        if (touch) go->AddComponent<RadiusTouchUI>()->m_priority = priority;
        return img;
    }
    // Lays the canvases out afresh before casting, so a test may move a widget and ask again at
    // once. The front entry is the winner and an empty list gives null. The list is a member
    // because some tests also check how many answers came back.
    GameObject* HitAt(Vector2 p) {
        CanvasSystem::Get()->Layout(1080, 1920);
        PointerEventData e;
        e.position = p;
        EventSystem::Get()->RaycastAll(e, results);
        return results.empty() ? nullptr : results.front().gameObject;
    }
    std::vector<RaycastResult> results;
};

} // namespace

TEST_F(RadiusScene, RadiusGrowsTheTouchAreaByItsLocalUnits) {
    auto* canvas = MakeCanvas(0);
    auto* button = MakeButton(canvas, "Btn", {500, 500}, {100, 100}, true); // left edge at x = 450
    auto* plain = MakeButton(canvas, "Plain", {800, 500}, {100, 100});      // left edge at x = 750
    struct Case {
        Vector2 at;
        GameObject* want;
    };
    // The button covers 450 to 550 on both axes. A touch 30 to the left of it (420) hits and one
    // 40 away (410) misses; above it, 20 (570) hits and 40 (590) misses. The plain button has no
    // radius, so 745 misses its left edge at 750 and 755 is inside.
    for (auto c : {Case{{420, 500}, &button->gameObject()}, Case{{410, 500}, nullptr},
                   Case{{500, 570}, &button->gameObject()}, Case{{500, 590}, nullptr},
                   Case{{745, 500}, nullptr}, Case{{755, 500}, &plain->gameObject()}})
        EXPECT_EQ(HitAt(c.at), c.want) << c.at.x << "," << c.at.y;
    // The global radius of the canvas applies to every widget when switched on.
    canvas->m_globalRadiusOverload = true;
    // The plain button's left edge at 750 now reaches out to 750 - 20 = 730, which puts 735 inside
    // the touch area and leaves 725 outside.
    canvas->m_globalRadiusOverloadX = 20;
    EXPECT_EQ(HitAt({735, 500}), &plain->gameObject());
    EXPECT_EQ(HitAt({725, 500}), nullptr);
    // Inner border offsets widen the rectangle before the radius is added.
    auto* t = button->GetComponent<RadiusTouchUI>();
    t->m_useInnerBorderOffset = true;
    // The left edge moves from 450 to 440, so 410 is now 30 away, the same distance at which 420
    // hit before. The same point missed without the offset.
    t->m_innerBorderOffsetLeft = 10;
    EXPECT_EQ(HitAt({410, 500}), &button->gameObject());
}

TEST_F(RadiusScene, PriorityThenInsideThenDrawingOrderRank) {
    auto* canvas = MakeCanvas(0);
    auto* under = MakeButton(canvas, "Under", {500, 500}, {200, 200}, true);
    auto* over = MakeButton(canvas, "Over", {550, 500}, {200, 200}, true); // drawn later, on top
    // Under covers x 400 to 600 and Over 450 to 650, so 520 lies in both and neither is favoured
    // by distance. Only priority and drawing order can decide.
    EXPECT_EQ(HitAt({520, 500}), &over->gameObject()) << "both inside: the one on top";
    under->GetComponent<RadiusTouchUI>()->m_priority = P::High;
    EXPECT_EQ(HitAt({520, 500}), &under->gameObject()) << "unless the other ranks higher";
    // The priority goes back to normal so that the next checks compare position alone.
    under->GetComponent<RadiusTouchUI>()->m_priority = P::Normal;
    // Inside beats near: a touch inside Over's rectangle but only in Under's radius.
    EXPECT_EQ(HitAt({640, 500}), &over->gameObject());
    // 420 is inside Under but 30 short of Over's left edge, so within Over's radius. Under wins
    // although Over is drawn on top, which shows that containing the touch counts before drawing
    // order.
    EXPECT_EQ(HitAt({420, 500}), &under->gameObject());
}

TEST_F(RadiusScene, HighPriorityRadiusBeatsAPlainWidgetItDoesNotContain) {
    auto* canvas = MakeCanvas(0);
    auto* plain = MakeButton(canvas, "Plain", {500, 500}, {300, 300});
    auto* high = MakeButton(canvas, "High", {500, 700}, {100, 100}, true, P::High); // bottom edge y = 650
    (void)plain;
    // The touch at y = 630 is inside Plain, which reaches up to 650, and 20 below High's bottom
    // edge. High gets it through its radius alone because its priority is compared first; with low
    // or normal priority the widget that contains the touch wins.
    EXPECT_EQ(HitAt({500, 630}), &high->gameObject());
    high->GetComponent<RadiusTouchUI>()->m_priority = P::Low;
    EXPECT_EQ(HitAt({500, 630}), &plain->gameObject());
    high->GetComponent<RadiusTouchUI>()->m_priority = P::Normal;
    EXPECT_EQ(HitAt({500, 630}), &plain->gameObject()) << "normal, touch outside its own rectangle";
}

TEST_F(RadiusScene, TouchesOffTheScreenHitNothing) {
    auto* canvas = MakeCanvas(0);
    // The button hangs over the left edge of the screen, covering x -30 to 70. A touch at x = -1
    // is therefore inside its rectangle, and only the check against the screen can turn it away.
    MakeButton(canvas, "Edge", {20, 500}, {100, 100}, true);
    EXPECT_NE(HitAt({1, 500}), nullptr);
    EXPECT_EQ(HitAt({-1, 500}), nullptr);
    EXPECT_EQ(HitAt({500, 1921}), nullptr);
}

TEST_F(RadiusScene, HandlerAnswersOnceForAllCanvasesAndRaycastersStayQuiet) {
    auto* low = MakeCanvas(1);
    auto* high = MakeCanvas(5);
    auto* a = MakeButton(low, "A", {500, 500}, {200, 200}, true);
    auto* b = MakeButton(high, "B", {500, 500}, {200, 200}, true);
    // Without a handler every raycaster answers for its own canvas.
    HitAt({500, 500});
    // One answer from each canvas, since both buttons lie under the touch.
    EXPECT_EQ(results.size(), 2u);
    auto* handlerGo = GameObject::Create("RadiusRaycastHandler");
    auto* handler = handlerGo->AddComponent<RadiusRaycastHandler>();
    EXPECT_EQ(handler->poolSize(), size_t(RadiusRaycastHandler::POOL_SIZE));
    // Raycasters enabled before the handler existed register only when enabled again.
    EXPECT_EQ(HitAt({500, 500}), nullptr);
    // Switching each raycaster off and on makes it register with the handler that now exists.
    for (auto* r : {low, high}) r->SetEnabled(false), r->SetEnabled(true);
    EXPECT_EQ(HitAt({500, 500}), &b->gameObject()) << "higher sorting order wins between canvases";
    // The handler compares the canvases itself and reports a single winner, where the raycasters
    // on their own gave two results.
    EXPECT_EQ(results.size(), 1u);
    // Inside one, only near the other: inside wins whatever the order.
    EXPECT_EQ(HitAt({500, 500}), &b->gameObject());
    b->rectTransform()->SetAnchoredPosition({730, 500}); // B now spans 630..830, A 400..600
    EXPECT_EQ(HitAt({520, 500}), &a->gameObject());
    // Between the two buttons the distance to the edge decides: 612 is 12 past A's edge at 600 and
    // 18 short of B's at 630, while 620 is 20 and 10 away. At 615 both are 15 away, so B's canvas
    // with order 5 beats A's with order 1.
    EXPECT_EQ(HitAt({612, 500}), &a->gameObject()) << "neither inside: the nearer";
    EXPECT_EQ(HitAt({620, 500}), &b->gameObject());
    EXPECT_EQ(HitAt({615, 500}), &b->gameObject()) << "equally near: the higher sorting order";
    EXPECT_EQ(handler->poolSize(), size_t(RadiusRaycastHandler::POOL_SIZE)) << "results go back to the pool";
    // A disabled raycaster leaves the handler's list, so one of the two remains.
    high->SetEnabled(false);
    EXPECT_EQ(handler->enabledList().size(), 1u);
    // The handler has to be gone before the next cast in this same frame, hence the immediate
    // destroy. The canvas with order 5 is still disabled, so only the lower one answers and the
    // count is one, not two.
    DestroyImmediate(handlerGo);
    HitAt({520, 500});
    EXPECT_EQ(results.size(), 1u) << "each enabled raycaster answers again";
}

TEST_F(RadiusScene, EventSysHandlerReportsWhetherAPressHitTheUi) {
    auto* canvas = MakeCanvas(0);
    auto* btn = MakeButton(canvas, "PlayButton", {540, 300}, {200, 100}, true);
    auto* handler = GameObject::Create("EventSystem")->AddComponent<Zuv::ZuvEventSysHandler>();
    // The press needs a frame to be processed before the handler can report on it.
    host->input().Press({540, 300});
    Step();
    EXPECT_FALSE(handler->IsDoNotClickedAnyObject());
    EXPECT_TRUE(handler->IsClickedOn(&btn->gameObject()));
    EXPECT_TRUE(handler->IsClickedOnObjectName("PlayButton"));
    EXPECT_TRUE(handler->IsClickedOnObjectType(typeid(Button)));
    // The lookup by type wants the exact type: the pressed object answers to Button, but asking
    // for Selectable finds nothing.
    EXPECT_FALSE(handler->IsClickedOnObjectType(typeid(Selectable)));
    // Releasing first makes the next press a new one. It lands at y = 1500, far above the button's
    // 250 to 350, and has to clear the object remembered from the first press.
    host->input().Release();
    Step();
    host->input().Press({540, 1500});
    Step();
    EXPECT_TRUE(handler->IsDoNotClickedAnyObject());
    EXPECT_EQ(handler->GetClickedObj(), nullptr);
}
