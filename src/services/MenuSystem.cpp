/*
 * Assembles the whole menu as one template. Each page builder hangs its nodes, texts and buttons
 * under the root and stores the widgets that change later in the page's controller component.
 * Create installs the UI and the art, makes a copy of the template and wires the shop pages, while
 * EnsureCreated does this only when no UIHandler is live. Texts are mostly given as keys through
 * ZuvLocalizedText, not as words.
 */
#include "services/MenuSystem.h"

#include "ui/MenuBuild.h"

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
#include "ui/ShopPages.h"
#include "ui/UIArt.h"
#include "ui/MenuFocus.h"
#include "ui/PauseOverlay.h"
#include "ui/UIHandler.h"
#include "ui/UIHome.h"
#include "ui/UILeaderboard.h"
#include "ui/UIMovHelper.h"
#include "ui/UILanguage.h"
#include "ui/UISettings.h"
#include "ui/ZuvLocalizedText.h"
#include "ui/theLocalizer.h"
#include "ui/ZuvEventSysHandler.h"

namespace Zuv {

using namespace platform;

namespace {

using namespace MenuBuild;

// A switch row: caption on the left, an ON pill on the right with an OFF cover shown while off.
GameObject* SwitchRow(Transform& panel, const char* name, const char* caption, float y) {
    Label* text = AddText(panel, "Caption", "", 52, {0.5f, 0.5f}, {-130, y}, {420, 120}, true);
    text->alignment = TextAnchor::MiddleLeft;
    // The caption is a text key, so the words come from ZuvLocalizedText and not from the label's
    // own creation.
    ZuvLocalizedText::Set(text, caption);
    auto* go = Node(name, panel, {0.5f, 0.5f}, {200, y}, {230, 110});
    AddImage(go, UIArt::Pill(), UIArt::GOOD, true);
    go->AddComponent<Button>();
    go->AddComponent<RadiusTouchUI>();
    ZuvLocalizedText::Set(AddText(go->transform(), "On", "", 46, {0.5f, 0.5f}, {0, 0}, {230, 110}), "SETTINGS_ON");
    // Same centre and size as the pill, so the cover hides the ON text whenever it is active.
    auto* off = Node("OffIcon", go->transform(), {0.5f, 0.5f}, {0, 0}, {230, 110});
    // The cover takes no raycasts; presses are left to the pill beneath, which carries the Button.
    AddImage(off, UIArt::Pill(), UIArt::MUTED, true)->raycastTarget = false;
    ZuvLocalizedText::Set(AddText(off->transform(), "Off", "", 46, {0.5f, 0.5f}, {0, 0}, {230, 110}), "SETTINGS_OFF");
    // The cover is returned, not the row, because switching it is how the settings page shows the
    // state.
    return off;
}

void BuildHome(Transform& root) {
    auto* page = PageObject("UIHome", root, 1);
    Transform& t = page->transform();
    auto* title = Node("Title", t, {0.5f, 1}, {0, -690}, {1000, 260});
    title->AddComponent<UIMovHelper>();
    // A zero-size point 500 above the title's centre. The title sits 690 below the top edge, so
    // the point lies 190 below that edge.
    Node("markerOut", title->transform(), {0.5f, 0.5f}, {0, 500}, {0, 0});
    AddText(title->transform(), "Logo", "VORLIX", 190, {0.5f, 0.5f}, {0, 20}, {1000, 240})->shadowOffset = {
        0, -10};
    ZuvLocalizedText::Set(
        AddText(title->transform(), "Tagline", "", 46, {0.5f, 0}, {0, -20}, {900, 70}, false, UIArt::ACCENT),
        "HOME_TAGLINE");
    // High enough that the snake waiting at the bottom of the tube stays in sight, banner or not.
    auto* bar = Node("Buttons", t, {0.5f, 0}, {0, 540}, {1000, 260});
    bar->AddComponent<UIMovHelper>();
    // The bar sits 540 above the bottom edge, so this point 600 lower lies 60 outside the screen
    // area.
    Node("markerOut", bar->transform(), {0.5f, 0.5f}, {0, -600}, {0, 0});
    Transform& b = bar->transform();
    RoundButton("SkinButton", b, {0.5f, 0.5f}, {-300, 0}, "\xE2\x9D\x96", "HOME_SKINS", UIArt::HOT);        // ❖
    RoundButton("LeaderboardButton", b, {0.5f, 0.5f}, {0, 0}, "\xE2\x98\x85", "HOME_RANKS", UIArt::ACCENT); // ★
    RoundButton("SettingsButton", b, {0.5f, 0.5f}, {300, 0}, "\xE2\x9A\x99", "HOME_SETTINGS", UIArt::COOL); // ⚙
    auto* rate = RoundButton("RateButton", t, {1, 1}, {-120, -120}, "\xE2\x99\xA5", "HOME_RATE", UIArt::GOOD);
    auto* reset = RoundButton("ResetButton", t, {0, 1}, {120, -120}, "\xE2\x86\xBA", "HOME_RESET", UIArt::MUTED);
    ShopPages::AddBalance(t, -190, -110);
    auto* home = page->AddComponent<UIHome>();
    home->m_rateButton = &rate->gameObject();
    home->m_resetButton = &reset->gameObject();
}

void BuildSettings(Transform& root) {
    auto* page = PageObject("UISettings", root, 10);
    Transform& panel = ModalPanel(page, {800, 860}, "SETTINGS_TITLE")->transform();
    // Rows are 160 apart: 190, 30, and then -130 for the language caption, whose button follows at
    // -260.
    GameObject* vibrateOff = SwitchRow(panel, "VibrateButton", "SETTINGS_VIBRATION", 190);
    GameObject* soundOff = SwitchRow(panel, "SoundButton", "SETTINGS_SOUND", 30);
    // The language: caption on its own line, then a wide button with the language's own name.
    Label* caption = AddText(panel, "Caption", "", 52, {0.5f, 0.5f}, {-130, -130}, {420, 120}, true);
    caption->alignment = TextAnchor::MiddleLeft;
    ZuvLocalizedText::Set(caption, "SETTINGS_LANGUAGE");
    Button* language = PillButton("LanguageButton", panel, {0.5f, 0.5f}, {0, -260}, {650, 110}, "", UIArt::COOL, 46);
    auto* settings = page->AddComponent<UISettings>();
    settings->m_vibrateOffIcon = vibrateOff;
    settings->m_soundOffIcon = soundOff;
    // The label is looked up by the child name Text and used at once, so the button must keep a
    // child of that name.
    settings->m_languageName = language->transform().Find("Text")->gameObject().GetComponent<Label>();
}

// Over the settings: the automatic entry, then every table by its own name.
void BuildLanguageList(Transform& root) {
    const auto& languages = theLocalizer::Languages();
    constexpr float ROW = 104;
    // The extra row is the automatic entry. With five languages the height is 104 * 6 + 190 = 814,
    // the first button is centred at 407 - 150 = 257 and the last at 257 - 5 * 104 = -263. The
    // last one ends up 144 above the panel's lower edge whatever the number of languages.
    const float height = ROW * float(languages.size() + 1) + 190;
    auto* page = PageObject("UILanguage", root, 12);
    Transform& panel = ModalPanel(page, {760, height}, "LANGUAGE_TITLE")->transform();
    auto* list = page->AddComponent<UILanguage>();
    float y = height / 2 - 150;
    // Adds one button and remembers its image with the language code. It captures y by reference,
    // so each call places its button a row below the one before, and it returns the label for the
    // caller to fill.
    auto entry = [&](const std::string& name, const std::string& code) {
        Button* b = PillButton(name.c_str(), panel, {0.5f, 0.5f}, {0, y}, {620, 90}, "", UIArt::MUTED, 42);
        list->m_entries.push_back({b->gameObject().GetComponent<Image>(), code});
        y -= ROW;
        return b->transform().Find("Text")->gameObject().GetComponent<Label>();
    };
    ZuvLocalizedText::Set(entry(UILanguage::AUTOMATIC_BUTTON, ""), "LANGUAGE_AUTOMATIC");
    // Language names are set as plain text and do not change with the chosen language. The code in
    // the button's name keeps the names apart.
    for (const auto& lang : languages) entry(std::string(UILanguage::BUTTON_PREFIX) + lang.code, lang.code)->SetText(lang.name);
}

void BuildLeaderboard(Transform& root) {
    auto* page = PageObject("UILeaderboard", root, 10);
    Transform& panel = ModalPanel(page, {900, 1500}, "LEADERBOARD_TITLE")->transform();
    auto* board = page->AddComponent<UILeaderboard>();
    // Builds a tab and returns its background image, which the board keeps so that it can reach
    // the tab's look later.
    auto tab = [&](const std::string& name, Vector2 pos, Vector2 size, const char* caption, float font = 40) {
        Button* b = PillButton(name.c_str(), panel, {0.5f, 0.5f}, pos, size, "", UIArt::PANEL_EDGE, font);
        ZuvLocalizedText::Set(b->transform().Find("Text")->gameObject().GetComponent<Label>(), caption);
        return platform::Ref<Image>(b->gameObject().GetComponent<Image>());
    };
    // The place in each list matches the digit in the tab's name, so a new tab has to keep both in
    // step. The two tabs are 320 wide and 340 apart, which leaves a gap of 20.
    board->m_boardTabs = {tab("Board0", {-170, 580}, {320, 100}, "LEADERBOARD_TAB_SCORE"), tab("Board1", {170, 580}, {320, 100}, "LEADERBOARD_TAB_SIZE")};
    // Three tabs of 240 at a spacing of 260 leave the same gap of 20, with a smaller font for the
    // narrower buttons.
    board->m_periodTabs = {tab("Period0", {-260, 465}, {240, 90}, "LEADERBOARD_ALL_TIME", 34),
                           tab("Period1", {0, 465}, {240, 90}, "LEADERBOARD_WEEK", 34),
                           tab("Period2", {260, 465}, {240, 90}, "LEADERBOARD_TODAY", 34)};
    board->m_statusText = AddText(panel, "Status", "", 38, {0.5f, 0.5f}, {0, 370}, {820, 80});
    // The list covers 320 down to -240, between the status line, which ends at 330, and the first
    // row, which starts at -275.
    board->m_listText = AddText(panel, "World", "", 34, {0.5f, 0.5f}, {0, 40}, {780, 560}, false);
    board->m_listText->alignment = TextAnchor::UpperLeft;
    const float ys[] = {-330, -455};
    const Color tints[] = {UIArt::ACCENT, UIArt::COOL};
    for (int i = 0; i < 2; ++i) {
        auto* row = Node("Row", panel, {0.5f, 0.5f}, {0, ys[i]}, {760, 110});
        AddImage(row, UIArt::Panel(), Color(1, 1, 1, 0.08f), true)->raycastTarget = false;
        auto* title =
            AddText(row->transform(), "Title", "", 40, {0, 0.5f}, {40, 0}, {440, 100}, true, tints[i]);
        // With the pivot on its left edge, the title begins 40 inside the row instead of being
        // centred there; the value below does the same from the right edge.
        title->rectTransform()->SetPivot({0, 0.5f});
        title->alignment = TextAnchor::MiddleLeft;
        auto* value = AddText(row->transform(), "Value", "", 60, {1, 0.5f}, {-40, 0}, {300, 100});
        value->rectTransform()->SetPivot({1, 0.5f});
        value->alignment = TextAnchor::MiddleRight;
        // Title and value are appended in the same pass, so one index addresses both parts of a
        // row.
        board->m_rowTitles.emplace_back(title);
        board->m_rowValues.emplace_back(value);
    }
    // Its box runs from -290 to -490, over the area of the two rows, so showing both at once would
    // overlap the texts.
    board->m_emptyText = AddText(panel, "Empty", "", 40, {0.5f, 0.5f}, {0, -390}, {760, 200});
    ZuvLocalizedText::Set(board->m_emptyText.get(), "LEADERBOARD_EMPTY");
    PillButton("CloseButton", panel, {0.5f, 0}, {0, 110}, {380, 110}, "MB_OK", UIArt::GOOD);
}

} // namespace

const Prefab& MenuSystem::Template() {
    // Constructed on the first call and shared by later ones, so callers hold a reference to the
    // same template.
    static Prefab prefab("MenuSystem", [](GameObject& root) {
        root.AddComponent<RadiusRaycastHandler>();
        root.AddComponent<ZuvEventSysHandler>();
        BuildHome(root.transform());
        BuildSettings(root.transform());
        BuildLanguageList(root.transform());
        BuildLeaderboard(root.transform());
        ShopPages::Build(root.transform());
        BuildCrossPromotionPages(root.transform());
        // The controllers go on after the pages, so the pages are already under the root when
        // these components are added.
        root.AddComponent<UIHandler>();
        root.AddComponent<MenuFocus>();
        root.AddComponent<PauseOverlay>();
    });
    return prefab;
}

UIHandler* MenuSystem::EnsureCreated() {
    if (UIHandler::I()) return UIHandler::I();
    return Create(Template());
}

UIHandler* MenuSystem::Create(const platform::Prefab& menuTemplate) {
    // Both installs come before the copy is made, so the new menu finds the UI and the art in
    // place.
    UI::Install(Engine::Current());
    UIArt::Install();
    Instantiate(menuTemplate);
    // Runs after Instantiate because it concerns the live copy and not the template.
    ShopPages::Wire();
    return UIHandler::I();
}

} // namespace Zuv
