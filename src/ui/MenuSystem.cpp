/*
 * Builds the menu object tree in code. Small helpers stack into larger ones: a placed node gets an
 * image or a text, these make round buttons, modal panels and switch rows, and one builder per
 * page puts them together and gives the page's component pointers to the widgets. Template wraps
 * the builders in a prefab whose root also carries the touch handler, the event handler and, last,
 * the UIHandler. Create installs the UI system and the art before it instantiates, and
 * EnsureCreated does so only while there is no UIHandler.
 */
#include "ui/MenuSystem.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UI.h"
#include "services/CrossPromotionPages.h"
#include "ui/RadiusRaycastHandler.h"
#include "ui/RadiusRaycaster.h"
#include "ui/RadiusTouchUI.h"
#include "ui/UIArt.h"
#include "ui/UIHandler.h"
#include "ui/UIHome.h"
#include "ui/UILeaderboard.h"
#include "ui/UIMovHelper.h"
#include "ui/UISettings.h"
#include "ui/ZuvEventSysHandler.h"

namespace Zuv {

using namespace platform;

namespace {

// The anchor is a fraction of the parent's rectangle with y pointing up, so {0.5, 1} is the middle
// of its top edge; pos is the offset from that point.
GameObject* Node(const char* name, Transform& parent, Vector2 anchor, Vector2 pos, Vector2 size) {
    auto* go = GameObject::Create(name, &parent);
    go->AddComponent<RectTransform>()->Place(anchor, pos, size);
    return go;
}

Image* AddImage(GameObject* go, const SpritePtr& sprite, Color c, bool sliced = false) {
    auto* img = go->AddComponent<Image>();
    img->SetSprite(sprite);
    img->SetColor(c);
    if (sliced) img->type = Image::Type::Sliced;
    return img;
}

Label* AddText(Transform& parent, const char* name, const std::string& text, float size, Vector2 anchor,
               Vector2 pos, Vector2 box, bool bold = true, Color c = UIArt::TEXT) {
    auto* go = Node(name, parent, anchor, pos, box);
    auto* l = go->AddComponent<Label>();
    l->SetText(text);
    l->fontSize = size;
    l->bold = bold;
    l->SetColor(c);
    // RadiusRaycaster skips graphics without this flag, so a touch on a caption goes to the button
    // behind it instead of ending at the text.
    l->raycastTarget = false;
    l->shadowColor = UIArt::SHADOW;
    return l;
}

// A page object: its own canvas, canvas group and radius raycaster.
GameObject* PageObject(const char* name, Transform& root, int order) {
    auto* go = GameObject::Create(name, &root);
    go->AddComponent<RectTransform>();
    // The order settles touches as well as drawing: where widgets of two pages both contain the
    // point, RadiusRaycasterResult::Compare prefers the higher canvas, so a page at 10 wins over
    // the home page at 1.
    go->AddComponent<Canvas>()->sortingOrder = order;
    go->AddComponent<CanvasGroup>();
    go->AddComponent<RadiusRaycaster>();
    return go;
}

// A round button with a symbol and a caption under it.
Button* RoundButton(const char* name, Transform& parent, Vector2 anchor, Vector2 pos, const char* symbol,
                    const char* caption, Color face) {
    auto* go = Node(name, parent, anchor, pos, {190, 190});
    AddImage(go, UIArt::Circle(), face);
    auto* b = go->AddComponent<Button>();
    go->AddComponent<RadiusTouchUI>();
    auto* rim = Node("Rim", go->transform(), {0.5f, 0.5f}, {0, -8}, {190, 190});
    AddImage(rim, UIArt::Circle(), Color(0, 0, 0, 0.18f))->raycastTarget = false;
    // First among the children, so that the symbol and the caption are drawn over the rim.
    rim->transform().SetSiblingIndex(0);
    AddText(go->transform(), "Symbol", symbol, 92, {0.5f, 0.5f}, {0, 4}, {190, 190}, false);
    AddText(go->transform(), "Caption", caption, 38, {0.5f, 0}, {0, -50}, {320, 60});
    return b;
}

// Dark backdrop that catches touches (what makes a page modal) and a rounded panel that slides in.
GameObject* ModalPanel(GameObject* page, Vector2 size, const char* title) {
    Transform& t = page->transform();
    auto* dark = GameObject::Create("DarkPanel", &t);
    dark->AddComponent<RectTransform>()->Stretch();
    AddImage(dark, nullptr, UIArt::BACKDROP);
    // A pressed scale of 1 keeps the full-page backdrop at its size while it is held down. The
    // panel is created after it under the same parent and therefore lies on top.
    dark->AddComponent<Button>()->pressedScale = 1;
    auto* panel = Node("Panel", t, {0.5f, 0.5f}, {0, 0}, size);
    AddImage(panel, UIArt::Panel(), UIArt::PANEL_EDGE, true);
    auto* inner = Node("Inner", panel->transform(), {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Replaces the zero size given to Node: the fill follows the panel's size, and the inset of 10
    // on each side leaves the edge-coloured image behind it showing as a border.
    inner->GetComponent<RectTransform>()->Stretch({10, 10, 10, 10});
    AddImage(inner, UIArt::Panel(), UIArt::PANEL, true);
    panel->AddComponent<UIMovHelper>();
    Node("markerOut", panel->transform(), {0.5f, 0.5f}, {0, -260}, {0, 0});
    auto* ribbon = Node("Ribbon", panel->transform(), {0.5f, 1}, {0, 0}, {560, 130});
    AddImage(ribbon, UIArt::Pill(), UIArt::HOT, true);
    AddText(ribbon->transform(), "Title", title, 62, {0.5f, 0.5f}, {0, 0}, {560, 130});
    return panel;
}

// A switch row: caption on the left, an ON pill on the right with an OFF cover shown while off.
GameObject* SwitchRow(Transform& panel, const char* name, const char* caption, float y) {
    AddText(panel, "Caption", caption, 52, {0.5f, 0.5f}, {-130, y}, {420, 120}, true)->alignment = TextAnchor::MiddleLeft;
    auto* go = Node(name, panel, {0.5f, 0.5f}, {200, y}, {230, 110});
    AddImage(go, UIArt::Pill(), UIArt::GOOD, true);
    go->AddComponent<Button>();
    go->AddComponent<RadiusTouchUI>();
    AddText(go->transform(), "On", "ON", 46, {0.5f, 0.5f}, {0, 0}, {230, 110});
    // The cover is a child of the pill with the same size and comes after the "ON" text, so
    // showing it hides both. Being no raycast target, it lets the touch through to the pill's
    // button. The caller gets the cover, not the row, because that is what a page toggles.
    auto* off = Node("OffIcon", go->transform(), {0.5f, 0.5f}, {0, 0}, {230, 110});
    AddImage(off, UIArt::Pill(), UIArt::MUTED, true)->raycastTarget = false;
    AddText(off->transform(), "Off", "OFF", 46, {0.5f, 0.5f}, {0, 0}, {230, 110});
    return off;
}

void BuildHome(Transform& root) {
    auto* page = PageObject("UIHome", root, 1);
    Transform& t = page->transform();
    auto* title = Node("Title", t, {0.5f, 1}, {0, -690}, {1000, 260});
    title->AddComponent<UIMovHelper>();
    Node("markerOut", title->transform(), {0.5f, 0.5f}, {0, 500}, {0, 0});
    AddText(title->transform(), "Logo", "VORLIX", 190, {0.5f, 0.5f}, {0, 20}, {1000, 240})->shadowOffset = {0, -10};
    AddText(title->transform(), "Tagline", "spin  \xC2\xB7  slip  \xC2\xB7  grow", 46, {0.5f, 0}, {0, -20},
            {900, 70}, false, UIArt::ACCENT);
    // The three main buttons hang under one moving bar, while the rate and reset buttons below are
    // children of the page itself and stay out of that movement.
    auto* bar = Node("Buttons", t, {0.5f, 0}, {0, 330}, {1000, 260});
    bar->AddComponent<UIMovHelper>();
    Node("markerOut", bar->transform(), {0.5f, 0.5f}, {0, -600}, {0, 0});
    Transform& b = bar->transform();
    RoundButton("SkinButton", b, {0.5f, 0.5f}, {-300, 0}, "\xE2\x9D\x96", "SKINS", UIArt::HOT);        // ❖
    RoundButton("LeaderboardButton", b, {0.5f, 0.5f}, {0, 0}, "\xE2\x98\x85", "RANKS", UIArt::ACCENT); // ★
    RoundButton("SettingsButton", b, {0.5f, 0.5f}, {300, 0}, "\xE2\x9A\x99", "SETTINGS", UIArt::COOL); // ⚙
    auto* rate = RoundButton("RateButton", t, {1, 1}, {-120, -120}, "\xE2\x99\xA5", "RATE", UIArt::GOOD);
    auto* reset = RoundButton("ResetButton", t, {0, 1}, {120, -120}, "\xE2\x86\xBA", "RESET", UIArt::MUTED);
    auto* home = page->AddComponent<UIHome>();
    // The pointers are set after AddComponent has returned, so code of the component that runs
    // during that call cannot see them yet. The settings and leaderboard builders work the same
    // way.
    home->m_rateButton = &rate->gameObject();
    home->m_resetButton = &reset->gameObject();
}

void BuildSettings(Transform& root) {
    auto* page = PageObject("UISettings", root, 10);
    Transform& panel = ModalPanel(page, {800, 620}, "SETTINGS")->transform();
    GameObject* vibrateOff = SwitchRow(panel, "VibrateButton", "VIBRATION", 70);
    GameObject* soundOff = SwitchRow(panel, "SoundButton", "SOUND", -110);
    auto* settings = page->AddComponent<UISettings>();
    settings->m_vibrateOffIcon = vibrateOff;
    settings->m_soundOffIcon = soundOff;
}

void BuildLeaderboard(Transform& root) {
    auto* page = PageObject("UILeaderboard", root, 10);
    Transform& panel = ModalPanel(page, {860, 760}, "LEADERBOARDS")->transform();
    auto* board = page->AddComponent<UILeaderboard>();
    // Row centres measured from the middle of the panel. They are 180 apart and a row is 150 high,
    // which leaves a gap of 30.
    const float ys[] = {140, -40};
    const Color tints[] = {UIArt::ACCENT, UIArt::COOL};
    for (int i = 0; i < 2; ++i) {
        auto* row = Node("Row", panel, {0.5f, 0.5f}, {0, ys[i]}, {740, 150});
        AddImage(row, UIArt::Panel(), Color(1, 1, 1, 0.08f), true)->raycastTarget = false;
        auto* title = AddText(row->transform(), "Title", "", 44, {0, 0.5f}, {40, 0}, {420, 120}, true, tints[i]);
        // With the pivot on the left edge, the offset of 40 is the space between the row's left
        // side and the start of the box, whatever its width. The value box mirrors this on the
        // right with -40.
        title->rectTransform()->SetPivot({0, 0.5f});
        title->alignment = TextAnchor::MiddleLeft;
        auto* value = AddText(row->transform(), "Value", "", 72, {1, 0.5f}, {-40, 0}, {300, 120});
        value->rectTransform()->SetPivot({1, 0.5f});
        value->alignment = TextAnchor::MiddleRight;
        // Both lists grow in the same pass, so one index names the title and the value of the same
        // row.
        board->m_rowTitles.emplace_back(title);
        board->m_rowValues.emplace_back(value);
    }
    // Placed at 50, halfway between the row centres 140 and -40, so it takes the same space as the
    // rows.
    board->m_emptyText = AddText(panel, "Empty", "No scores yet.\nPlay a run!", 50, {0.5f, 0.5f}, {0, 50}, {700, 200});
    auto* close = Node("CloseButton", panel, {0.5f, 0}, {0, 120}, {380, 120});
    AddImage(close, UIArt::Pill(), UIArt::GOOD, true);
    close->AddComponent<Button>();
    close->AddComponent<RadiusTouchUI>();
    AddText(close->transform(), "Text", "OK", 56, {0.5f, 0.5f}, {0, 0}, {380, 120});
}

} // namespace

const Prefab& MenuSystem::Template() {
    // A function-local static: the prefab object is made on the first call, and later calls return
    // that same one.
    static Prefab prefab("MenuSystem", [](GameObject& root) {
        // Has to come before the pages: a RadiusRaycaster registers itself in OnEnable, and does
        // so only if the handler's instance is already set.
        root.AddComponent<RadiusRaycastHandler>();
        root.AddComponent<ZuvEventSysHandler>();
        BuildHome(root.transform());
        BuildSettings(root.transform());
        BuildLeaderboard(root.transform());
        BuildCrossPromotionPages(root.transform());
        root.AddComponent<UIHandler>();
    });
    return prefab;
}

// Can be called repeatedly; once a UIHandler is registered, it is returned and nothing is built.
UIHandler* MenuSystem::EnsureCreated() {
    if (UIHandler::I()) return UIHandler::I();
    return Create(Template());
}

UIHandler* MenuSystem::Create(const platform::Prefab& menuTemplate) {
    // Unlike EnsureCreated, this does not look for an existing menu. The installs go first because
    // the page builders fetch their sprites from UIArt.
    UI::Install(Engine::Current());
    UIArt::Install();
    Instantiate(menuTemplate);
    // The result is the registered handler, not the new object, so the template given must bring a
    // UIHandler along.
    return UIHandler::I();
}

} // namespace Zuv
