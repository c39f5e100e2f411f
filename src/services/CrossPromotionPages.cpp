/*
 * Assembles two page trees under the menu root, one full screen and one for a corner banner. Small
 * helpers make the positioned nodes, images, captions and buttons, and each builder nests them
 * from the page object inwards. Both put a stream component on the button that frames the clip and
 * give it an image to draw into. The page component comes last in each builder, because it is
 * handed objects made before it.
 */
#include "services/CrossPromotionPages.h"
#include "ui/ZuvLocalizedText.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "services/UIZuvCrossPromotion.h"
#include "services/UIZuvCrossPromotionBanner.h"
#include "services/ZuvStreamVideo.h"
#include "ui/RadiusRaycaster.h"
#include "ui/RadiusTouchUI.h"
#include "ui/UIArt.h"
#include "ui/UIMovHelper.h"

namespace Zuv {

using namespace platform;

namespace {

// Creates a child with its RectTransform already placed, so callers can add graphics to it or nest
// further nodes under it at once.
GameObject* Node(const char* name, Transform& parent, Vector2 anchor, Vector2 pos, Vector2 size) {
    auto* go = GameObject::Create(name, &parent);
    go->AddComponent<RectTransform>()->Place(anchor, pos, size);
    return go;
}

Image* AddImage(GameObject* go, const SpritePtr& sprite, Color c, bool sliced = true) {
    auto* img = go->AddComponent<Image>();
    img->SetSprite(sprite);
    img->SetColor(c);
    // Slicing needs a sprite to cut, so a plain colour image made with a null sprite keeps its
    // default type whatever the caller asks.
    if (sliced && sprite) img->type = Image::Type::Sliced;
    return img;
}

// `key`: a text key; the caption follows the player's language.
Label* AddText(Transform& parent, const char* key, float size, Vector2 box) {
    auto* go = Node("Text", parent, {0.5f, 0.5f}, {0, 0}, box);
    auto* l = go->AddComponent<Label>();
    ZuvLocalizedText::Set(l, key);
    l->fontSize = size;
    l->bold = true;
    l->SetColor(UIArt::TEXT);
    // The caption lies over its button or ribbon; letting touches through leaves them to the
    // object below.
    l->raycastTarget = false;
    l->shadowColor = UIArt::SHADOW;
    return l;
}

Button* AddButton(GameObject* go) {
    auto* b = go->AddComponent<Button>();
    go->AddComponent<RadiusTouchUI>();
    return b;
}

// Gives a page its own canvas and raycaster, so it sorts and takes touches as a unit. A higher
// order draws over a lower one: the full-screen page uses 20, the banner 15.
GameObject* PageObject(const char* name, Transform& root, int order) {
    auto* go = GameObject::Create(name, &root);
    go->AddComponent<RectTransform>();
    go->AddComponent<Canvas>()->sortingOrder = order;
    go->AddComponent<CanvasGroup>();
    go->AddComponent<RadiusRaycaster>();
    return go;
}

// The video's frame: an image that keeps the clip's shape, black until the first frame arrives.
Image* VideoFrame(Transform& parent, Vector2 size) {
    auto* go = Node("VideoFrame", parent, {0.5f, 0.5f}, {0, 0}, size);
    auto* img = AddImage(go, nullptr, Color::White(), false);
    img->preserveAspect = true;
    // The frame covers most of the clip's button, so it must not catch the touches meant for that
    // button.
    img->raycastTarget = false;
    return img;
}

void BuildFullScreen(Transform& root) {
    auto* page = PageObject("UIZuvCrossPromotion", root, 20);
    Transform& t = page->transform();
    auto* dark = GameObject::Create("DarkPanel", &t);
    dark->AddComponent<RectTransform>()->Stretch();
    AddImage(dark, nullptr, UIArt::BACKDROP, false);
    // The backdrop is a button so that it takes touches outside the panel instead of the menus
    // below. A scale of 1 keeps the full-screen area from shrinking when pressed.
    dark->AddComponent<Button>()->pressedScale = 1;

    auto* panel = Node("Panel", t, {0.5f, 0.5f}, {0, 0}, {920, 1500});
    AddImage(panel, UIArt::Panel(), UIArt::PANEL_EDGE);
    auto* inner = Node("Inner", panel->transform(), {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Stretching replaces the zero size given above. The 10-unit margin on each side leaves the
    // outer panel visible as a coloured edge.
    inner->GetComponent<RectTransform>()->Stretch({10, 10, 10, 10});
    AddImage(inner, UIArt::Panel(), UIArt::PANEL);
    panel->AddComponent<UIMovHelper>();
    // A point 1900 units below the panel's centre. The panel is 1500 high, so if centred there its
    // top edge would lie 1150 units below where it started.
    Node("markerOut", panel->transform(), {0.5f, 0.5f}, {0, -1900}, {0, 0});
    Transform& p = panel->transform();

    auto* ribbon = Node("Ribbon", p, {0.5f, 1}, {0, 0}, {620, 130});
    AddImage(ribbon, UIArt::Pill(), UIArt::HOT);
    AddText(ribbon->transform(), "PROMO_TITLE", 62, {620, 130});

    // The clip itself is a button to the store page.
    auto* video = Node("CrossPromotion", p, {0.5f, 0.5f}, {0, 60}, {800, 1080});
    AddImage(video, UIArt::Panel(), Color(0, 0, 0, 0.55f));
    AddButton(video)->pressedScale = 0.98f;
    auto* stream = video->AddComponent<ZuvStreamVideo>();
    // The frame is 20 units smaller than its button both ways, which leaves a dark border of 10
    // units around the clip.
    stream->m_frameImage = VideoFrame(video->transform(), {780, 1060});

    auto* download = Node("DownloadButton", p, {0.5f, 0}, {0, 130}, {520, 140});
    AddImage(download, UIArt::Pill(), UIArt::GOOD);
    AddButton(download);
    AddText(download->transform(), "PROMO_PLAY", 60, {520, 140});

    auto* exit = Node("ExitButton", p, {1, 1}, {-20, -20}, {130, 130});
    AddImage(exit, UIArt::Circle(), UIArt::MUTED, false);
    AddButton(exit);
    // The cross is put in as plain text, so it does not depend on a translation.
    ZuvLocalizedText::SetPlain(AddText(exit->transform(), "", 64, {130, 130}), "\xE2\x9C\x95"); // ✕

    auto* promo = page->AddComponent<UIZuvCrossPromotion>();
    promo->m_video = stream;
    promo->m_dontChangeOrder = true; // full screen: always over the run's HUD
}

void BuildBanner(Transform& root) {
    auto* page = PageObject("UIZuvCrossPromotionBanner", root, 15);
    Transform& t = page->transform();
    // Corner markers in POS order; the holder is moved under the chosen one.
    const char* names[] = {"TLMarker", "BLMarker", "BRMarker", "TRMarker"};
    // The three tables are read with one index and must stay in step. Index 2 is BRMarker: anchor
    // (1, 0) is the bottom right corner, and the inset (-180, 300) leads back into the screen. A
    // 300 by 400 holder centred there keeps 30 units from the side and 100 from the bottom.
    const Vector2 anchors[] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    const Vector2 insets[] = {{180, -300}, {180, 300}, {-180, 300}, {-180, -300}};
    for (int i = 0; i < 4; ++i)
        Node(names[i], t, anchors[i], insets[i], {0, 0});

    auto* holder = Node("VideoHolder", t, {0.5f, 0.5f}, {0, 0}, {300, 400});
    // The holder's edge lets touches through, so the 10-unit rim around the button does not block
    // the game.
    AddImage(holder, UIArt::Panel(), UIArt::PANEL_EDGE)->raycastTarget = false;
    auto* button = Node("CrossPomotionButton", holder->transform(), {0.5f, 0.5f}, {0, 0}, {280, 380});
    AddImage(button, UIArt::Panel(), Color(0, 0, 0, 1));
    AddButton(button);
    auto* stream = button->AddComponent<ZuvStreamVideo>();
    stream->m_frameImage = VideoFrame(button->transform(), {270, 370});

    auto* banner = page->AddComponent<UIZuvCrossPromotionBanner>();
    banner->m_dontChangeOrder = true;
    // The page gets the holder, not the button, since moving the holder carries the button and
    // video along with it.
    banner->m_videoHolder = holder->GetComponent<RectTransform>();
    banner->m_videoPlayer = stream;
}

} // namespace

void BuildCrossPromotionPages(Transform& menuRoot) {
    BuildFullScreen(menuRoot);
    BuildBanner(menuRoot);
}

} // namespace Zuv
