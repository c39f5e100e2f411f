/*
 * Creates the skins page, two message dialogs and two rating dialogs in code and hands created
 * widgets to the components that run them. Build makes the objects, and Wire installs the
 * callbacks. The skins page begins with empty lists: BuildSkins stores BuildNodes in the page, and
 * BuildNodes fills the pager and the carousel when it is called with the numbers of skins. These
 * two steps are tied together by the page's fields and by object names, so a child renamed in one
 * has to be renamed in the other.
 */
#include "ui/ShopPages.h"
#include "ui/ZuvLocalizedText.h"

#include <string>

#include "fx/ZuvAudioManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProceduralSprites.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollRect.h"
#include "progress/UserStorage.h"
#include "ui/MenuBuild.h"
#include "ui/MenuServices.h"
#include "ui/RadiusTouchUI.h"
#include "ui/ScrollRectSnap_CS.h"
#include "ui/ScrollSnapRect.h"
#include "ui/SkinNode.h"
#include "ui/StatusNotice.h"
#include "ui/UIArt.h"
#include "ui/UIDiamondText.h"
#include "ui/UIHandler.h"
#include "ui/UIMovHelper.h"
#include "ui/UISkins.h"
#include "ui/UISnapItem.h"
#include "ui/UITextPopupMenu.h"
#include "ui/UIZuvMessageBox.h"
#include "ui/UIZuvRateMenu.h"
#include "ui/UIZuvRatePopup.h"
#include "ui/ZuvText.h"
#include "ui/theLocalizer.h"

namespace Zuv {

using namespace platform;
using namespace MenuBuild;

namespace {

constexpr int NODES_PER_PAGE = 6;       // three across, two down
constexpr Vector2 LIST_SIZE{1000, 860}; // the lists' viewport
constexpr Vector2 SKIN_NODE{300, 400};
constexpr Vector2 VORTEX_NODE{300, 420};
// Distance between neighbouring carousel items; nodes 300 wide leave gaps of 40.
constexpr float VORTEX_SPACING = 340;
constexpr float ICON_SCALE = 1.5f; // the 128-pixel icons fill 192 units of the node

// Puts a ZuvText on the label's own object and points it at the label. A call adds a new
// component, so use it once per label.
ZuvText* Wrap(Label* l) {
    auto* t = l->gameObject().AddComponent<ZuvText>();
    t->m_text = l;
    return t;
}

// Frame sprites shared by the nodes and tabs. The function-local static below creates them on
// first use instead of at program start.
struct Frames {
    SpritePtr locked = UIArt::FramedPanel(UIArt::MUTED, Color(0.11f, 0.07f, 0.26f, 1), 6);
    SpritePtr unlocked = UIArt::FramedPanel(UIArt::PANEL_EDGE, Color(0.24f, 0.17f, 0.5f, 1), 6);
    SpritePtr using_ = UIArt::FramedPanel(UIArt::ACCENT, Color(0.3f, 0.2f, 0.55f, 1), 10);
    SpritePtr tab = UIArt::FramedPanel(UIArt::MUTED, Color(0.11f, 0.07f, 0.26f, 1), 5);
    SpritePtr tabSelected = UIArt::FramedPanel(UIArt::HOT, UIArt::HOT, 5);
};
const Frames& Sprites() {
    static const Frames f;
    return f;
}

// Returns the whole tick, mark included, so its owner can show or hide it as one object. The disc
// takes no touches, leaving them to the node's button.
GameObject* Tick(Transform& parent, Vector2 at) {
    auto* tick = Node("Tick", parent, {0.5f, 0.5f}, at, {76, 76});
    AddImage(tick, UIArt::Circle(), UIArt::GOOD)->raycastTarget = false;
    AddText(tick->transform(), "Mark", "\xE2\x9C\x93", 52, {0.5f, 0.5f}, {0, 0}, {76, 76}); // ✓
    return tick;
}

// One snake-skin node: frame, icon, name, state text, condition and its progress, tick, lock frame.
SkinNode* BuildSkinNode(Transform& page, int id, Vector2 at) {
    // The icon's sprite and the texts are left empty here; the SkinNode receives the widgets
    // together with its id. Children are created in drawing order, so the lock shade lies over the
    // icon and the tick over both.
    auto* go = Node(("SkinButton" + std::to_string(id)).c_str(), page, {0.5f, 0.5f}, at, SKIN_NODE);
    Image* frame = AddImage(go, Sprites().locked, Color::White(), true);
    go->AddComponent<Button>();
    go->AddComponent<RadiusTouchUI>()->m_touchRadiusLeft = 10;
    auto* node = go->AddComponent<SkinNode>();
    node->m_id = id;
    node->m_frameImage = frame;
    node->m_iconScale = ICON_SCALE;
    Transform& t = go->transform();
    auto* icon = Node("Icon", t, {0.5f, 0.5f}, {0, 75}, {200, 200});
    node->m_icon = AddImage(icon, nullptr, Color::White());
    node->m_icon->raycastTarget = false;
    node->m_icon->preserveAspect = true;
    auto* lock = Node("LockFrame", t, {0.5f, 0.5f}, {0, 75}, {236, 236});
    AddImage(lock, UIArt::Panel(), Color(0.03f, 0.01f, 0.1f, 0.45f), true)->raycastTarget = false;
    node->m_lockFrame = lock;
    // A tick 76 wide centred at 112, 162 reaches out to 150, 200, which is the corner of a node of
    // 300 by 400.
    node->m_tickIcon = Tick(t, {112, 162});
    node->m_nameText = AddText(t, "Name", "", 40, {0.5f, 0.5f}, {0, -62}, {290, 56}, true, UIArt::TEXT);
    node->m_priceText = AddText(t, "Price", "", 50, {0.5f, 0.5f}, {0, -118}, {290, 64}, true, UIArt::ACCENT);
    node->m_conditionText =
        AddText(t, "Condition", "", 24, {0.5f, 0.5f}, {0, -160}, {290, 40}, false, UIArt::COOL);
    auto* track = Node("ConditionTrack", t, {0.5f, 0.5f}, {0, -186}, {230, 12});
    AddImage(track, UIArt::Pill(), Color(1, 1, 1, 0.15f), true)->raycastTarget = false;
    node->m_conditionTrack = track;
    // The bar lies exactly over the track and is a filled image, so a partial fill shows the
    // progress while the pale track shows the rest.
    auto* bar = Node("ConditionBar", t, {0.5f, 0.5f}, {0, -186}, {230, 12});
    Image* fill = AddImage(bar, UIArt::Pill(), UIArt::COOL, false);
    fill->type = Image::Type::Filled;
    fill->raycastTarget = false;
    node->m_conditionBar = fill;
    return node;
}

// A carousel item carries the same id twice: in the UISnapItem, which the carousel measures and
// moves, and in the BGSkinNode, which holds the picture, name and tick. The x is only a starting
// place, since the carousel shifts items that cross its markers.
BGSkinNode* BuildVortexNode(Transform& holder, int id, float x) {
    auto* go =
        Node(("VortexSkinButton" + std::to_string(id)).c_str(), holder, {0.5f, 0.5f}, {x, 0}, VORTEX_NODE);
    Image* frame = AddImage(go, Sprites().unlocked, Color::White(), true);
    go->AddComponent<Button>();
    go->AddComponent<RadiusTouchUI>()->m_touchRadiusLeft = 10;
    auto* item = go->AddComponent<UISnapItem>();
    item->m_nID = id;
    go->AddComponent<UICirScrollItem>();
    auto* node = go->AddComponent<BGSkinNode>();
    node->m_id = id;
    node->m_frameImage = frame;
    node->m_iconScale = ICON_SCALE;
    Transform& t = go->transform();
    auto* icon = Node("Icon", t, {0.5f, 0.5f}, {0, 45}, {200, 200});
    node->m_icon = AddImage(icon, nullptr, Color::White());
    node->m_icon->raycastTarget = false;
    node->m_tickIcon = Tick(t, {112, 172});
    node->m_nameText = AddText(t, "Name", "", 44, {0.5f, 0.5f}, {0, -130}, {290, 60});
    return node;
}

// Pages of snake-skin nodes in the trails pager, then the vortex items on the carousel. The pager and the
// carousel read their children on their first frame, which comes after this.
void BuildNodes(UISkins& page, size_t snakeSkins, size_t vortexSkins) {
    // These paths repeat the names given in BuildSkins. If one is missing, the function leaves
    // before it has destroyed anything.
    Transform* trailsContent =
        page.m_trailsList ? page.m_trailsList->transform().Find("Viewport/Content") : nullptr;
    Transform* dots = page.m_trailsList ? page.m_trailsList->transform().Find("PageIcons") : nullptr;
    Transform* holder = page.m_vortexList ? page.m_vortexList->transform().Find("Holder") : nullptr;
    if (!trailsContent || !holder || !dots) return;
    // Destroying a child changes its parent's list, so the loop runs over a copy. The destruction
    // is immediate because the pager counts the children of both the content and the icon row, and
    // leftovers would be counted too.
    for (auto* list : {trailsContent, holder, dots})
        for (Transform* c : std::vector<Transform*>(list->children()))
            DestroyImmediate(&c->gameObject());
    page.m_skinNodes.clear();
    page.m_bgNodes.clear();
    // Rounds up: 13 skins give 18 / 6 = 3 pages, and no skins give no page.
    const int pages = static_cast<int>((snakeSkins + NODES_PER_PAGE - 1) / NODES_PER_PAGE);
    auto* pager = trailsContent->parent()->gameObject().GetComponent<ScrollSnapRect>();
    const SpritePtr unselected = pager ? pager->unselectedPage : nullptr;
    for (int p = 0; p < pages; ++p) {
        auto* pageGo = Node("Page", *trailsContent, {0.5f, 0.5f}, {0, 0}, LIST_SIZE);
        for (int k = 0; k < NODES_PER_PAGE; ++k) {
            const int id = p * NODES_PER_PAGE + k;
            if (id >= static_cast<int>(snakeSkins)) break;
            // On the second page the fifth node has id 1 * 6 + 4 = 10 and stands in the middle of
            // the lower row, at 0, -210.
            const Vector2 at((k % 3 - 1) * 330.f, k < 3 ? 210.f : -210.f);
            page.m_skinNodes.emplace_back(BuildSkinNode(pageGo->transform(), id, at));
        }
        // The dots are centred as a row: three pages give -70, 0 and 70, two give -35 and 35. One
        // dot per page is required, because the pager shows no selection when the counts differ.
        auto* dot = Node("Dot", *dots, {0.5f, 0.5f}, {(p - (pages - 1) * 0.5f) * 70.f, 0}, {20, 20});
        AddImage(dot, unselected, UIArt::TEXT)->raycastTarget = false;
    }
    auto* carousel = page.m_vortexCarousel.get();
    if (carousel) carousel->m_list.clear();
    for (size_t i = 0; i < vortexSkins; ++i) {
        BGSkinNode* node =
            BuildVortexNode(*holder, static_cast<int>(i), static_cast<float>(i) * VORTEX_SPACING);
        page.m_bgNodes.emplace_back(node);
        // Items are listed in id order, so the carousel's selection index is also the id of the
        // vortex skin.
        if (carousel) carousel->m_list.emplace_back(node->GetComponent<UISnapItem>());
    }
    // The wrap lines sit half the ring of items out on each side.
    const float half = static_cast<float>(vortexSkins) * VORTEX_SPACING * 0.5f;
    // Five items give a ring of 1700 and lines at -850 and 850. They are created at 0, 340, 680,
    // 1020 and 1360, so the carousel moves the last two back by one ring, to -680 and -340, and
    // the first item has neighbours on both sides.
    for (auto [name, x] : {std::pair{"LeftMarker", -half}, std::pair{"RightMarker", half}})
        if (Transform* m = page.m_vortexList->transform().Find(name))
            m->gameObject().GetComponent<RectTransform>()->SetAnchoredPosition({x, 0});
}

void BuildSkins(Transform& root) {
    auto* pageGo = PageObject("UISkins", root, 5);
    Transform& t = pageGo->transform();
    // A light backdrop: the waiting snake and the tube stay in view below the panel and show each choice.
    auto* dark = GameObject::Create("DarkPanel", &t);
    dark->AddComponent<RectTransform>()->Stretch();
    AddImage(dark, nullptr, Color(0.04f, 0.02f, 0.12f, 0.35f));
    auto* panel = Node("Panel", t, {0.5f, 1}, {0, -760}, {1040, 1300});
    AddImage(panel, UIArt::Panel(), UIArt::PANEL_EDGE, true);
    auto* inner = Node("Inner", panel->transform(), {0.5f, 0.5f}, {0, 0}, {0, 0});
    inner->GetComponent<RectTransform>()->Stretch({10, 10, 10, 10});
    AddImage(inner, UIArt::Panel(), Color(UIArt::PANEL.r, UIArt::PANEL.g, UIArt::PANEL.b, 0.96f), true);
    panel->AddComponent<UIMovHelper>();
    Node("markerOut", panel->transform(), {0.5f, 0.5f}, {0, 900}, {0, 0});
    Transform& p = panel->transform();
    auto* ribbon = Node("Ribbon", p, {0.5f, 1}, {0, 0}, {460, 130});
    AddImage(ribbon, UIArt::Pill(), UIArt::HOT, true);
    ZuvLocalizedText::Set(AddText(ribbon->transform(), "Title", "", 66, {0.5f, 0.5f}, {0, 0}, {460, 130}), "SKINS_TITLE");
    auto* back = Node("BackButton", p, {0, 1}, {110, -110}, {150, 150});
    AddImage(back, UIArt::Circle(), UIArt::COOL);
    back->AddComponent<Button>();
    back->AddComponent<RadiusTouchUI>();
    AddText(back->transform(), "Symbol", "\xE2\x86\x90", 80, {0.5f, 0.5f}, {0, 4}, {150, 150}, false); // ←
    ShopPages::AddBalance(p, -180, -110);

    auto* skins = pageGo->AddComponent<UISkins>();
    const Frames& f = Sprites();
    skins->m_unlockedFrameSpr = f.unlocked;
    skins->m_usingFrameSpr = f.using_;
    skins->m_selectedBar = f.tabSelected;
    // Both tabs start with the unselected look, and the returned image lets the page change it.
    // The captures refer to locals, so the lambda must not outlive this function.
    auto tab = [&](const char* name, const char* caption, float x) {
        auto* go = Node(name, p, {0.5f, 1}, {x, -260}, {460, 120});
        Image* img = AddImage(go, f.tab, Color::White(), true);
        go->AddComponent<Button>();
        go->AddComponent<RadiusTouchUI>();
        ZuvLocalizedText::Set(AddText(go->transform(), "Text", "", 54, {0.5f, 0.5f}, {0, 0}, {460, 120}), caption);
        return img;
    };
    skins->m_trailsBar = tab("TrailsButton", "SKINS_TRAILS", -245);
    skins->m_vortexBar = tab("VortexButton", "SKINS_VORTEX", 245);

    // Trails: a pager of node grids in a clipped viewport, with a dot per page under it.
    auto* trails = Node("TrailsList", p, {0.5f, 1}, {0, -800}, {LIST_SIZE.x, LIST_SIZE.y + 80});
    auto* viewport = Node("Viewport", trails->transform(), {0.5f, 1}, {0, -LIST_SIZE.y / 2}, LIST_SIZE);
    viewport->AddComponent<RectMask>();
    auto* hit = viewport->AddComponent<Image>(); // catches drags between the nodes
    hit->SetColor(Color::Clear());
    auto* pager = viewport->AddComponent<ScrollSnapRect>();
    auto* scroll = viewport->AddComponent<ScrollRect>();
    // With one direction left on, the pager lays its pages out sideways. Inertia is off because
    // the pager does its own glide after a drag.
    scroll->vertical = false;
    scroll->inertia = false;
    // This size is provisional: the pager widens the content to one viewport width per page in its
    // Start.
    auto* content = Node("Content", viewport->transform(), {0.5f, 0.5f}, {0, 0}, LIST_SIZE);
    scroll->content = content->GetComponent<RectTransform>();
    auto* dots = Node("PageIcons", trails->transform(), {0.5f, 0}, {0, 30}, {400, 40});
    pager->pageSelectionIcons = &dots->transform();
    // The pager gives a dot the size of its sprite, so the larger circle makes the current page's
    // dot grow.
    pager->unselectedPage = ProceduralSprites::Circle(20);
    pager->selectedPage = ProceduralSprites::Circle(34);
    skins->m_trailsList = trails;

    // Vortex: an endless carousel of track looks; the one in the middle is the biggest.
    auto* vortex = Node("VortexList", p, {0.5f, 1}, {0, -770}, LIST_SIZE);
    vortex->AddComponent<RectMask>();
    auto* vhit = vortex->AddComponent<Image>();
    vhit->SetColor(Color::Clear());
    auto* carousel = vortex->AddComponent<ScrollRectSnap_CS>();
    auto* holder = Node("Holder", vortex->transform(), {0.5f, 0.5f}, {0, 0}, {VORTEX_SPACING, VORTEX_NODE.y});
    carousel->m_listHolder = holder->GetComponent<RectTransform>();
    // The markers are children of the list and not of the holder. They stay put while the holder
    // slides, which lets the carousel compare moving items with fixed lines. The left and right
    // ones wait at the centre until BuildNodes knows the number of items.
    carousel->centerMarker =
        &Node("CentreMarker", vortex->transform(), {0.5f, 0.5f}, {0, 0}, {0, 0})->transform();
    carousel->m_leftMarker =
        &Node("LeftMarker", vortex->transform(), {0.5f, 0.5f}, {0, 0}, {0, 0})->transform();
    carousel->m_rightMarker =
        &Node("RightMarker", vortex->transform(), {0.5f, 0.5f}, {0, 0}, {0, 0})->transform();
    ZuvLocalizedText::Set(
        AddText(vortex->transform(), "Hint", "", 34, {0.5f, 0}, {0, 40}, {900, 50}, false, UIArt::MUTED), "SKINS_HINT");
    skins->m_vortexList = vortex;
    skins->m_vortexCarousel = carousel;
    // To be called with the two skin counts; until then both lists are empty.
    skins->m_buildNodes = BuildNodes;
}

void BuildTextNotice(Transform& root) {
    auto* page = PageObject("UITextPopupMenu", root, 30);
    Transform& panel = ModalPanel(page, {820, 520}, "")->transform();
    auto* notice = page->AddComponent<UITextPopupMenu>();
    notice->m_popupText = Wrap(AddText(panel, "Text", "", 68, {0.5f, 0.5f}, {0, 70}, {740, 220}));
    Button* got = PillButton("GotItButton", panel, {0.5f, 0.5f}, {0, -140}, {420, 130}, "", UIArt::GOOD, 60);
    notice->m_buttonText = Wrap(got->transform().Find("Text")->gameObject().GetComponent<Label>());
    notice->m_bar = &panel.gameObject();
}

void BuildMessageBox(Transform& root) {
    auto* page = PageObject("UIZuvMessageBox", root, 30);
    Transform& panel = ModalPanel(page, {900, 720}, " ")->transform();
    auto* box = page->AddComponent<UIZuvMessageBox>();
    // The title label belongs to the panel's ribbon and is used as soon as it is found, so the
    // names Ribbon and Title have to match what ModalPanel builds.
    box->m_titleText = Wrap(panel.Find("Ribbon")->Find("Title")->gameObject().GetComponent<Label>());
    box->m_messageText = Wrap(AddText(panel, "Message", "", 50, {0.5f, 0.5f}, {0, 120}, {800, 260}, false));
    auto button = [&](const char* name, Vector2 at, Vector2 size, const char* caption, Color face) {
        Button* b = PillButton(name, panel, {0.5f, 0.5f}, at, size, caption, face, 44);
        return b;
    };
    box->m_primaryButton =
        button("PrimaryButton", {0, -110}, {560, 120}, "MB_OK", UIArt::GOOD)->GetComponent<RectTransform>();
    // The lower two buttons are 370 wide and 410 apart, which leaves a gap of 40. Their captions
    // start empty and the box gets their labels to fill in, while the primary button has a fixed
    // caption key.
    Button* second = button("SecondaryButton", {-205, -260}, {370, 110}, "", UIArt::COOL);
    Button* third = button("TertiaryButton", {205, -260}, {370, 110}, "", UIArt::MUTED);
    box->m_secondaryButton = second->GetComponent<RectTransform>();
    box->m_tertiaryButton = third->GetComponent<RectTransform>();
    box->m_secondaryText = Wrap(second->transform().Find("Text")->gameObject().GetComponent<Label>());
    box->m_tertiaryText = Wrap(third->transform().Find("Text")->gameObject().GetComponent<Label>());
}

void BuildRatePopup(Transform& root) {
    auto* page = PageObject("UIZuvRatePopup", root, 40);
    // No way out by tapping beside the prompt: it asks for an answer.
    Transform& panel = ModalPanel(page, {900, 780}, "", false)->transform();
    auto* popup = page->AddComponent<UIZuvRatePopup>();
    // Both stages of the prompt get a bar of the panel's full size in the same place, so the popup
    // has to show one at a time.
    auto bar = [&](const char* name) {
        auto* go = Node(name, panel, {0.5f, 0.5f}, {0, 0}, {900, 780});
        return go;
    };
    GameObject* like = bar("DoYouLikeBar");
    auto* icon = Node("GameIcon", like->transform(), {0.5f, 0.5f}, {0, 190}, {220, 220});
    popup->m_gamIcon = AddImage(icon, nullptr, Color::White());
    popup->m_rateText = AddText(like->transform(), "RateText", "", 66, {0.5f, 0.5f}, {0, -10}, {820, 120});
    PillButton("YesButton", like->transform(), {0.5f, 0.5f}, {-210, -230}, {380, 130}, "RATE_YES", UIArt::GOOD,
               56);
    PillButton("ExitButton", like->transform(), {0.5f, 0.5f}, {210, -230}, {380, 130}, "RATE_NOT_REALLY",
               UIArt::MUTED, 46);
    popup->m_doYouLikeBar = like;

    GameObject* rate = bar("RateBar");
    auto* icon2 = Node("GameIcon", rate->transform(), {0.5f, 0.5f}, {0, 200}, {200, 200});
    popup->m_gamIconRate = AddImage(icon2, nullptr, Color::White());
    ZuvLocalizedText::Set(AddText(rate->transform(), "Text", "", 66, {0.5f, 0.5f}, {0, 30}, {820, 100}), "RATE_PLEASE");
    AddText(rate->transform(), "Stars", "\xE2\x98\x85\xE2\x98\x85\xE2\x98\x85\xE2\x98\x85\xE2\x98\x85", 80,
            {0.5f, 0.5f}, {0, -70}, {820, 100}, false, UIArt::ACCENT); // ★★★★★
    PillButton("RateButton", rate->transform(), {0.5f, 0.5f}, {-210, -230}, {380, 130}, "MB_RATE",
               UIArt::GOOD, 50);
    // Both bars have a button of this name, so a lookup by name has to start from the bar.
    PillButton("ExitButton", rate->transform(), {0.5f, 0.5f}, {210, -230}, {380, 130}, "RATE_NO_THANKS",
               UIArt::MUTED, 46);
    popup->m_rateBar = rate;
}

void BuildRateMenu(Transform& root) {
    auto* page = PageObject("UIZuvRateMenu", root, 30);
    Transform& panel = ModalPanel(page, {860, 680}, "RATE_MENU_TITLE")->transform();
    page->AddComponent<UIZuvRateMenu>();
    ZuvLocalizedText::Set(AddText(panel, "Text", "", 52, {0.5f, 0.5f}, {0, 110}, {780, 220}, false), "RATE_MENU_TEXT");
    PillButton("RateButton", panel, {0.5f, 0.5f}, {0, -90}, {480, 130}, "MB_RATE", UIArt::GOOD);
    PillButton("BackButton", panel, {0.5f, 0.5f}, {0, -240}, {480, 110}, "MB_LATER", UIArt::MUTED, 48);
}

} // namespace

// The pill is anchored to the top right corner of the page, so negative x and y move it inward. It
// takes no touches, and UIDiamondText sits on the label's own object.
void ShopPages::AddBalance(Transform& page, float x, float y) {
    auto* pill = Node("Balance", page, {1, 1}, {x, y}, {300, 110});
    AddImage(pill, UIArt::Pill(), Color(0.03f, 0.01f, 0.1f, 0.55f), true)->raycastTarget = false;
    Label* l = AddText(pill->transform(), "UIDiamondText", "", 62, {0.5f, 0.5f}, {0, 0}, {280, 100});
    l->gameObject().AddComponent<UIDiamondText>();
}

void ShopPages::Build(Transform& root) {
    BuildSkins(root);
    BuildTextNotice(root);
    BuildMessageBox(root);
    BuildRatePopup(root);
    BuildRateMenu(root);
}

void ShopPages::Wire() {
    // If there is no handler at this moment the click sound stays unset, so Wire has to run after
    // the handler exists.
    if (UIHandler* ui = UIHandler::I()) ui->m_audio = [] { ZuvAudioManager::Play("Click", 1); };
    // The instance is tested at the time of the call, so the hook may be installed before the
    // notice exists and does nothing when there is none.
    MenuServices::hooks().showTextNotice = [](const std::string& text, const std::string& button) {
        if (UITextPopupMenu::instance) UITextPopupMenu::instance->ShowText(text, button, nullptr);
    };
    UserStorage::SaveFailedNotice() = [] {
        // A missing localizer or an empty translation leads to the fixed English text. The
        // conditional yields a temporary string, which the const reference keeps alive until the
        // lambda ends.
        const std::string& text = theLocalizer::I ? theLocalizer::I->GetText("SAVE_FAILED") : std::string();
        StatusNotice::Show(text.empty() ? "PROGRESS COULD NOT BE SAVED!" : text);
    };
}

} // namespace Zuv
