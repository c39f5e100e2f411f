// Layout, drawing and event routing of the UI layer, headless.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasSystem.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/UI.h"
#include "platform/render/Camera.h"
#include "support/SceneFixture.h"

using namespace platform;

namespace {

// Checks the UI by laying it out for a given window size and reading back rectangles, draw lists
// and click counts. Draw() asks the canvas system for a list directly, while Tap() sends a press
// and a release through the host's input and steps the engine. Sizes are given in units of a 1080
// by 1920 reference and results in window pixels with y pointing up. In the usual 540 by 960
// window one unit is half a pixel.
class UiScene : public testsupport::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // The UI has to be installed before a test calls CanvasSystem::Get() or
        // EventSystem::Get().
        UI::Install(*engine);
        Screen::SetSize(540, 960);
    }
    Canvas* MakeCanvas(int order = 0) {
        auto* go = GameObject::Create("Canvas");
        auto* c = go->AddComponent<Canvas>();
        c->sortingOrder = order;
        go->AddComponent<GraphicRaycaster>();
        return c;
    }
    // The RectTransform is added and placed before the widget component, so the widget starts on
    // an object that already has its rectangle. Without a template argument the widget is an
    // Image.
    template <class T = Image>
    T* Widget(Component* parent, const char* name, Vector2 anchor, Vector2 pos, Vector2 size) {
        auto* go = GameObject::Create(name, &parent->transform());
        go->AddComponent<RectTransform>()->Place(anchor, pos, size);
        return go->AddComponent<T>();
    }
    // Builds the list without stepping the engine. It also lays the canvases out for w by h, so
    // worldRect() can be read afterwards.
    UIDrawList Draw(int w = 540, int h = 960) {
        UIDrawList list;
        CanvasSystem::Get()->BuildUIDrawList(list, w, h);
        return list;
    }
    // Press and release fall in separate frames, so each is handled on its own. The pointer moves
    // before the release, which therefore lands at releaseAt. Both points are window pixels.
    void Tap(Vector2 at, Vector2 releaseAt) {
        host->input().Press(at);
        Step();
        host->input().MoveTo(releaseAt);
        host->input().Release();
        Step();
    }
};

// Walks the indices, so only vertices used by that range count. An empty range gives a negative
// size, so pass at least one index.
Rect Bounds(const UIDrawList& l, uint32_t first, uint32_t count) {
    Vector2 mn(1e9f), mx(-1e9f);
    for (uint32_t i = first; i < first + count; ++i) {
        mn = glm::min(mn, l.vertices[l.indices[i]].position);
        mx = glm::max(mx, l.vertices[l.indices[i]].position);
    }
    return {mn, mx - mn};
}

} // namespace

TEST_F(UiScene, ReferenceLayoutMapsToWindowPixels) {
    Canvas* canvas = MakeCanvas();
    struct Case {
        Vector2 anchor, pos, size, pivot;
        Vector2 windowSize;
        // Worked example, the second case: scale 0.5 puts the anchor at (0, 960) and the offset at
        // (20, -20), so the top left corner is (20, 940) and the bottom edge is 940 - 50 = 890. In
        // the last case the scale is 1080 / 1920 = 0.5625: 200 units become 112.5 pixels, and the
        // centre moves 56.25 right of 960, which puts the left edge at 960.
        Rect want;
    };
    // 1080x1920 reference: a 540x960 window draws every unit as half a pixel; a wide window keeps the
    // whole reference visible (scale by height) and centres nothing: anchors follow the real window.
    for (auto c : {Case{{0.5f, 0.5f}, {0, 0}, {200, 100}, {0.5f, 0.5f}, {540, 960}, {220, 455, 100, 50}},
                   Case{{0, 1}, {40, -40}, {100, 100}, {0, 1}, {540, 960}, {20, 890, 50, 50}},
                   Case{{1, 0}, {0, 0}, {100, 100}, {1, 0}, {1080, 1920}, {980, 0, 100, 100}},
                   Case{{0.5f, 0.5f}, {100, 0}, {200, 200}, {0.5f, 0.5f}, {1920, 1080}, {960, 483.75f, 112.5f, 112.5f}}}) {
        auto* img = Widget(canvas, "w", c.anchor, c.pos, c.size);
        // The pivot is the point of the widget that lands on anchor plus offset. With (0, 1) that
        // is its top left corner.
        img->rectTransform()->SetPivot(c.pivot);
        CanvasSystem::Get()->Layout(int(c.windowSize.x), int(c.windowSize.y));
        Rect r = img->rectTransform()->worldRect();
        EXPECT_NEAR(r.min.x, c.want.min.x, 1e-3) << c.pos.x;
        EXPECT_NEAR(r.min.y, c.want.min.y, 1e-3) << c.pos.x;
        EXPECT_NEAR(r.size.x, c.want.size.x, 1e-3);
        EXPECT_NEAR(r.size.y, c.want.size.y, 1e-3);
        DestroyImmediate(&img->gameObject());
    }
}

TEST_F(UiScene, StretchNestingScaleAndTransformMovesCompose) {
    Canvas* canvas = MakeCanvas();
    auto* panel = Widget(canvas, "panel", {0.5f, 0.5f}, {0, 0}, {0, 0});
    panel->rectTransform()->Stretch({100, 200, 100, 200}); // 880 x 1520 reference units
    panel->transform().SetLocalScale({0.5f, 0.5f, 1});
    auto* child = Widget(panel, "child", {1, 1}, {0, 0}, {80, 40});
    child->rectTransform()->SetPivot({1, 1});
    // This window equals the reference size, so one unit is one pixel and only the panel's own
    // scale shows in the numbers.
    CanvasSystem::Get()->Layout(1080, 1920);
    Rect p = panel->rectTransform()->worldRect();
    EXPECT_NEAR(p.size.x, 440, 1e-3);
    // The panel shrinks around its centre at 540: 540 - 440 / 2 = 320.
    EXPECT_NEAR(p.min.x, 320, 1e-3);
    Rect r = child->rectTransform()->worldRect();
    EXPECT_NEAR(r.xMax(), p.xMax(), 1e-3); // top-right corner of the scaled panel
    EXPECT_NEAR(r.yMax(), p.yMax(), 1e-3);
    // The child inherits the panel's scale: 80 * 0.5 = 40.
    EXPECT_NEAR(r.size.x, 40, 1e-3);
    // Moving the Transform moves the anchored position; a later resize keeps that anchored position.
    child->transform().SetLocalPosition(child->transform().localPosition() + Vector3(-10, 0, 0));
    EXPECT_NEAR(child->rectTransform()->anchoredPosition().x, -10, 1e-3);
    CanvasSystem::Get()->Layout(540, 960);
    EXPECT_NEAR(child->rectTransform()->anchoredPosition().x, -10, 1e-3);
    // 10 units, halved by the window and halved again by the panel, are 2.5 pixels.
    EXPECT_NEAR(child->rectTransform()->worldRect().xMax(), panel->rectTransform()->worldRect().xMax() - 2.5f, 1e-3);
}

TEST_F(UiScene, LabelDrawsGlyphsInsideItsRectAtWindowPixelSize) {
    Canvas* canvas = MakeCanvas();
    auto* label = Widget<Label>(canvas, "label", {0.5f, 0.5f}, {0, 0}, {600, 200});
    label->SetText("Level 12");
    label->fontSize = 80;
    // One glyph height per window size, compared after the loop.
    float heights[2];
    int i = 0;
    for (Vector2 win : {Vector2(540, 960), Vector2(1080, 1920)}) {
        UIDrawList l = Draw(int(win.x), int(win.y));
        ASSERT_EQ(l.commands.size(), 1u); // one atlas page, one batch
        Rect rect = label->rectTransform()->worldRect();
        Rect glyphs = Bounds(l, 0, l.commands[0].indexCount);
        // The text has 8 characters, but the space draws nothing: 7 quads of 6 indices each.
        EXPECT_EQ(l.commands[0].indexCount, 7u * 6u) << "one quad per visible glyph";
        EXPECT_GE(glyphs.xMin(), rect.xMin());
        EXPECT_LE(glyphs.xMax(), rect.xMax());
        // The tolerance grows with the window: 3 pixels at 540 wide, 6 at 1080.
        EXPECT_NEAR(glyphs.center().x, rect.center().x, 3 * win.x / 540);
        // Glyph corners sit on whole pixels, so text stays sharp.
        for (auto& v : l.vertices) EXPECT_EQ(v.position.x, std::round(v.position.x));
        heights[i++] = glyphs.size.y;
    }
    // The second window is twice as large, so the text should be twice as tall. The margin leaves
    // room for rounding to whole pixels.
    EXPECT_NEAR(heights[1], heights[0] * 2, 2.5f) << "rasterised at the scaled size, not stretched";
}

TEST_F(UiScene, LabelWrapsAlignsAndPlacesIcons) {
    Canvas* canvas = MakeCanvas();
    auto icon = Sprite::Create(std::make_shared<Texture>(8, 8));
    // The default sheet is shared by labels outside this test too, so it is reset at the end. The
    // checks in between are EXPECT and not ASSERT, so a failed one still lets the reset run.
    Label::SetDefaultIconSheet(std::make_shared<IconSheet>(IconSheet{icon, icon}));
    auto* label = Widget<Label>(canvas, "label", {0.5f, 0.5f}, {0, 0}, {400, 600});
    label->alignment = TextAnchor::UpperLeft;
    label->SetText("one two three four five six <sprite=1>");
    // The list itself is not needed: the call lays the label out and fills its quads.
    Draw();
    Rect rect = label->rectTransform()->worldRect();
    float top = -1e9f, bottom = 1e9f;
    int icons = 0;
    for (auto& q : label->quads()) {
        // Quads are stored relative to the label's corner. Adding that corner, rounded to whole
        // pixels, gives window coordinates.
        Rect r(q.rect.min + glm::round(rect.min), q.rect.size);
        EXPECT_LE(r.xMax(), rect.xMax() + 1);
        EXPECT_GE(r.xMin(), rect.xMin() - 2);
        top = std::max(top, r.yMax()), bottom = std::min(bottom, r.yMin());
        // Icon quads carry codepoint 0, so the comparison adds 1 for each icon.
        icons += q.codepoint == 0;
    }
    EXPECT_EQ(icons, 1);
    EXPECT_NEAR(top, rect.yMax(), 12) << "upper alignment";
    EXPECT_GT(top - bottom, 2 * 24.f) << "wrapped onto several lines";
    Label::SetDefaultIconSheet(nullptr);
}

TEST_F(UiScene, MaskClipsDrawingAndTouches) {
    Canvas* canvas = MakeCanvas();
    // In pixels the view covers x 170 to 370 and y 380 to 580.
    auto* view = Widget(canvas, "view", {0.5f, 0.5f}, {0, 0}, {400, 400});
    view->gameObject().AddComponent<RectMask>();
    // The button is centred on the view's top edge and covers y 530 to 630, so the part above 580
    // is cut off.
    auto* inside = Widget<Button>(view, "btn", {0.5f, 0.5f}, {0, 200}, {200, 200}); // half outside
    inside->gameObject().AddComponent<Image>();
    UIDrawList l = Draw();
    ASSERT_EQ(l.commands.size(), 1u); // the viewport and its content share the clip
    EXPECT_EQ(l.commands[0].clip[2], 200); // 400 units at half scale
    EXPECT_EQ(l.commands[0].clip[1], 380);
    // Two quads of 6 indices: the view's own image and the button's.
    EXPECT_EQ(l.indices.size(), 12u);
    // A tap on the part outside the mask misses; inside it hits.
    Tap({270, 620}, {270, 620});
    EXPECT_EQ(inside->clickCount(), 0);
    // y = 560 lies on the button and below the mask's edge at 580, while 620 was on the button but
    // above that edge.
    Tap({270, 560}, {270, 560});
    EXPECT_EQ(inside->clickCount(), 1);
}

TEST_F(UiScene, ImageFillAmountCropsTheQuad) {
    Canvas* canvas = MakeCanvas();
    // 400 by 40 units are 200 by 20 pixels, with the left edge at 170 and the right edge at 370.
    auto* bar = Widget(canvas, "bar", {0.5f, 0.5f}, {0, 0}, {400, 40});
    bar->type = Image::Type::Filled;
    struct Case {
        Image::FillMethod method;
        int origin;
        float amount;
        // A quarter of 200 is 50 pixels. From origin 0 it starts at the left edge, 170. From
        // origin 1 it ends at the right edge, so it starts at 370 - 50 = 320.
        float wantW, wantH, wantX;
    };
    for (auto c : {Case{Image::FillMethod::Horizontal, 0, 0.25f, 50, 20, 170},
                   Case{Image::FillMethod::Horizontal, 1, 0.25f, 50, 20, 320},
                   Case{Image::FillMethod::Vertical, 0, 0.5f, 200, 10, 170}}) {
        bar->fillMethod = c.method;
        bar->fillOrigin = c.origin;
        bar->SetFillAmount(c.amount);
        UIDrawList l = Draw();
        Rect r = Bounds(l, 0, 6);
        EXPECT_NEAR(r.size.x, c.wantW, 1e-3);
        EXPECT_NEAR(r.size.y, c.wantH, 1e-3);
        EXPECT_NEAR(r.min.x, c.wantX, 1e-3);
    }
    // Radial: the triangles' area is the filled share of the rectangle.
    bar->fillMethod = Image::FillMethod::Radial360;
    // Symmetric stops (corners and edge middles) cover exactly their share of the rectangle.
    for (float amount : {0.125f, 0.25f, 0.5f, 0.75f, 1.f}) {
        bar->SetFillAmount(amount);
        UIDrawList l = Draw();
        float area = 0;
        for (size_t i = 0; i + 2 < l.indices.size(); i += 3) {
            Vector2 a = l.vertices[l.indices[i]].position, b = l.vertices[l.indices[i + 1]].position,
                    c = l.vertices[l.indices[i + 2]].position;
            // Half the cross product of two edges is the triangle's area. fabs makes the sum
            // independent of the winding.
            area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
        }
        // The whole bar is 4000 square pixels, so an amount of 0.25 should cover 1000, give or
        // take 10.
        float want = 200 * 20 * amount;
        EXPECT_NEAR(area, want, want * 0.01f) << amount;
    }
}

TEST_F(UiScene, CanvasesDrawBySortingOrderAndGroupsFade) {
    // The canvas with the higher order is created first, so drawing in order of creation would
    // fail the checks below.
    Canvas* top = MakeCanvas(5);
    Canvas* bottom = MakeCanvas(1);
    auto* a = Widget(top, "a", {0.5f, 0.5f}, {0, 0}, {100, 100});
    auto* b = Widget(bottom, "b", {0.5f, 0.5f}, {0, 0}, {100, 100});
    a->SetColor({1, 0, 0, 1});
    b->SetColor({0, 0, 1, 1});
    auto* group = top->gameObject().AddComponent<CanvasGroup>();
    group->alpha = 0.5f;
    UIDrawList l = Draw();
    // Two images with 4 vertices each, so the second canvas starts at vertex 4.
    ASSERT_EQ(l.vertices.size(), 8u);
    EXPECT_EQ(l.vertices[0].color, Color(0, 0, 1, 1)) << "lower sorting order first";
    EXPECT_EQ(l.vertices[4].color, Color(1, 0, 0, 0.5f)) << "group alpha multiplies";
    group->alpha = 0;
    EXPECT_EQ(Draw().vertices.size(), 4u) << "fully faded canvases draw nothing";
}

TEST_F(UiScene, ClicksNeedPressAndReleaseOnTheSameButton) {
    Canvas* canvas = MakeCanvas();
    auto* left = Widget<Button>(canvas, "Left", {0.5f, 0.5f}, {-200, 0}, {200, 200});
    auto* right = Widget<Button>(canvas, "Right", {0.5f, 0.5f}, {200, 0}, {200, 200});
    auto* backdrop = Widget(canvas, "Backdrop", {0.5f, 0.5f}, {0, -600}, {300, 300}); // not selectable
    left->gameObject().AddComponent<Image>();
    right->gameObject().AddComponent<Image>();
    int clicks = 0;
    left->onClick().AddListener([&] { ++clicks; });
    EventSystem* es = EventSystem::Get();
    // Window pixels: the buttons are centred 100 pixels to either side of x = 270, and the
    // backdrop 300 pixels below y = 480.
    Vector2 leftAt(170, 480), rightAt(370, 480), nothing(270, 900), backAt(270, 180);
    (void)backdrop;

    Tap(leftAt, leftAt);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(es->currentSelectedGameObject(), &left->gameObject()) << "a press on a button selects it";
    Tap(leftAt, rightAt);
    EXPECT_EQ(clicks, 1) << "released over another button";
    // The button under the release gets no click either, because the press did not start on it.
    EXPECT_EQ(right->clickCount(), 0);
    Tap(backAt, backAt);
    EXPECT_EQ(es->currentSelectedGameObject(), nullptr) << "a press on a plain image clears the selection";
    // Select a button first, otherwise the selection would already be empty and the next tap would
    // prove nothing.
    Tap(rightAt, rightAt);
    Tap(nothing, nothing);
    EXPECT_EQ(es->currentSelectedGameObject(), nullptr) << "a press on nothing clears it";
    // Non-interactable and non-blocking groups stop clicks.
    auto* group = canvas->gameObject().AddComponent<CanvasGroup>();
    group->interactable = false;
    Tap(leftAt, leftAt);
    // The count stays at 1 from the very first tap, so a click that gets through the group shows
    // up here.
    EXPECT_EQ(clicks, 1);
    group->interactable = true;
    group->blocksRaycasts = false;
    Tap(leftAt, leftAt);
    EXPECT_EQ(clicks, 1);
    // With raycasts off, the pointer still rests over the left button but no longer counts as
    // being over the UI.
    EXPECT_FALSE(es->IsPointerOverGameObject());
}

// A canvas that follows a world point (the floating texts): centred where the camera sees its object,
// sized by its parent's scale, and neither drawn nor hit while behind the camera or at scale 0.
TEST_F(UiScene, WorldPointCanvasFollowsItsObjectOnTheScreen) {
    auto* camGo = GameObject::Create("Cam");
    camGo->SetTag("MainCamera");
    auto* cam = camGo->AddComponent<Camera>();
    auto* holder = GameObject::Create("Popup");
    holder->transform().SetPosition({1, 0.5f, 10});
    auto* textGo = GameObject::Create("Text", &holder->transform());
    // The text sits at the holder's origin, so moving the holder moves the world point that the
    // canvas follows.
    textGo->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {200, 100});
    auto* canvas = textGo->AddComponent<Canvas>();
    canvas->followWorldPoint = true;
    auto* img = textGo->AddComponent<Image>();

    struct Case {
        Vector3 pos;
        float parentScale;
        bool drawn;
    };
    for (const Case& c : {Case{{1, 0.5f, 10}, 1, true}, Case{{-2, -1, 6}, 0.5f, true}, Case{{0, 0, -5}, 1, false},
                          Case{{0, 0, 10}, 0, false}}) {
        holder->transform().SetPosition(c.pos);
        holder->transform().SetLocalScale(Vector3(c.parentScale));
        UIDrawList list = Draw();
        SCOPED_TRACE(c.pos.z);
        if (!c.drawn) {
            EXPECT_TRUE(list.commands.empty());
            // An image that was left out of the drawing reports depth -1. The earlier cases did
            // draw it, so the value must be reset and not merely start that way.
            EXPECT_EQ(img->depth(), -1);
            continue;
        }
        ASSERT_EQ(list.commands.size(), 1u);
        const Rect r = Bounds(list, list.commands[0].firstIndex, list.commands[0].indexCount);
        // The expected centre comes from the camera itself, so the check does not depend on its
        // field of view.
        const Vector3 sp = cam->WorldToScreenPoint(c.pos);
        EXPECT_NEAR(r.center().x, sp.x, 1.f);
        EXPECT_NEAR(r.center().y, sp.y, 1.f);
        // 540 of 1080 reference units: half scale, times the parent's own scale.
        EXPECT_NEAR(r.width(), 200 * 0.5f * c.parentScale, 1.f);
        // The layout never moves the object itself.
        EXPECT_EQ(Vector2(textGo->transform().localPosition()), Vector2(0));
    }
}
