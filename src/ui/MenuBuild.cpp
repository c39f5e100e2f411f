/*
 * Assembles menu objects from platform UI components. Node creates a placed rectangle under a
 * parent, AddImage and AddText put visuals on or under it, and the button and panel builders
 * combine these. Each builder returns the object or component a page needs for further setup, such
 * as adding content to a panel.
 */
#include "ui/MenuBuild.h"

#include <algorithm>
#include <string_view>
#include "ui/ZuvLocalizedText.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "ui/RadiusRaycaster.h"
#include "ui/RadiusTouchUI.h"
#include "ui/UIMovHelper.h"

namespace Zuv::MenuBuild {

using namespace platform;

GameObject* Node(const char* name, Transform& parent, Vector2 anchor, Vector2 pos, Vector2 size) {
    auto* go = GameObject::Create(name, &parent);
    go->AddComponent<RectTransform>()->Place(anchor, pos, size);
    return go;
}

// The image goes on the given object itself, whereas AddText creates a child for its label. Sliced
// suits sprites stretched to varying sizes, as it keeps their corners from distorting.
Image* AddImage(GameObject* go, const SpritePtr& sprite, Color c, bool sliced) {
    auto* img = go->AddComponent<Image>();
    img->SetSprite(sprite);
    img->SetColor(c);
    if (sliced) img->type = Image::Type::Sliced;
    return img;
}

Label* AddText(Transform& parent, const char* name, const std::string& text, float size, Vector2 anchor,
               Vector2 pos, Vector2 box, bool bold, Color c) {
    auto* go = Node(name, parent, anchor, pos, box);
    auto* l = go->AddComponent<Label>();
    l->SetText(text);
    l->fontSize = size;
    l->bold = bold;
    l->SetColor(c);
    // Labels take no touches, so a press on a caption reaches the button beneath it.
    l->raycastTarget = false;
    l->shadowColor = UIArt::SHADOW;
    return l;
}

// A page object: its own canvas, canvas group and radius raycaster.
GameObject* PageObject(const char* name, Transform& root, int order) {
    auto* go = GameObject::Create(name, &root);
    go->AddComponent<RectTransform>();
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
    // The rim is decoration and must not take the touch from the button's own circle.
    AddImage(rim, UIArt::Circle(), Color(0, 0, 0, 0.18f))->raycastTarget = false;
    rim->transform().SetSiblingIndex(0);
    // The symbol is shown as literal text, while the caption below is a text table key.
    AddText(go->transform(), "Symbol", symbol, 92, {0.5f, 0.5f}, {0, 4}, {190, 190}, false);
    ZuvLocalizedText::Set(AddText(go->transform(), "Caption", "", 38, {0.5f, 0}, {0, -50}, {320, 60}), caption);
    return b;
}

// Dark backdrop that catches touches (what makes a page modal) and a rounded panel that slides in.
GameObject* ModalPanel(GameObject* page, Vector2 size, const char* title, bool backdropIsButton) {
    Transform& t = page->transform();
    // MenuFocus finds this object by its name: it leaves it out of the focus order and clicks its
    // button on the back key. Renaming it breaks both. It is created before the panel so that the
    // panel lies in front of it.
    auto* dark = GameObject::Create("DarkPanel", &t);
    dark->AddComponent<RectTransform>()->Stretch();
    AddImage(dark, nullptr, UIArt::BACKDROP);
    // A pressed scale of 1 keeps the full-screen backdrop from changing size under a touch.
    if (backdropIsButton) dark->AddComponent<Button>()->pressedScale = 1;
    auto* panel = Node("Panel", t, {0.5f, 0.5f}, {0, 0}, size);
    AddImage(panel, UIArt::Panel(), UIArt::PANEL_EDGE, true);
    auto* inner = Node("Inner", panel->transform(), {0.5f, 0.5f}, {0, 0}, {0, 0});
    // The insets of 10 leave a border of the edge colour showing around the inner face.
    inner->GetComponent<RectTransform>()->Stretch({10, 10, 10, 10});
    AddImage(inner, UIArt::Panel(), UIArt::PANEL, true);
    panel->AddComponent<UIMovHelper>();
    Node("markerOut", panel->transform(), {0.5f, 0.5f}, {0, -260}, {0, 0});
    // A null or empty title gives a panel without a ribbon; a title of spaces still gets one.
    if (!title || !*title) return panel;
    // As wide as the panel allows, so longer titles ("LEADERBOARDS", other languages) stay on one line.
    const Vector2 ribbonSize{std::min(size.x - 140, 760.f), 130};
    // Anchored to the middle of the panel's top edge. A panel 800 wide gets a ribbon of 660, and
    // from 900 up the width stays at 760.
    auto* ribbon = Node("Ribbon", panel->transform(), {0.5f, 1}, {0, 0}, ribbonSize);
    AddImage(ribbon, UIArt::Pill(), UIArt::HOT, true);
    Label* text = AddText(ribbon->transform(), "Title", title, 62, {0.5f, 0.5f}, {0, 0}, ribbonSize);
    // A blank title is a ribbon whose text the page sets itself (the message box).
    if (std::string_view(title).find_first_not_of(' ') != std::string_view::npos) ZuvLocalizedText::Set(text, title);
    return panel;
}

Button* PillButton(const char* name, Transform& parent, Vector2 anchor, Vector2 pos, Vector2 size,
                   const char* caption, Color face, float textSize) {
    auto* go = Node(name, parent, anchor, pos, size);
    AddImage(go, UIArt::Pill(), face, true);
    auto* b = go->AddComponent<Button>();
    go->AddComponent<RadiusTouchUI>();
    Label* text = AddText(go->transform(), "Text", "", textSize, {0.5f, 0.5f}, {0, 0}, size);
    // Without a caption the label still exists, but it is blank and bound to no key.
    if (caption && *caption) ZuvLocalizedText::Set(text, caption);
    return b;
}

} // namespace Zuv::MenuBuild
