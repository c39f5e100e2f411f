// The building blocks of the menu pages made in code: rectangles, images, labels, page objects, buttons
// and the modal panel with its backdrop.
#pragma once
#include <string>

#include "platform/math/Math.h"
#include "platform/ui/Sprite.h"
#include "ui/UIArt.h"

namespace platform {
class Button;
class GameObject;
class Image;
class Label;
class Transform;
} // namespace platform

namespace Zuv::MenuBuild {

platform::GameObject* Node(const char* name, platform::Transform& parent, platform::Vector2 anchor,
                           platform::Vector2 pos, platform::Vector2 size);
platform::Image* AddImage(platform::GameObject* go, const platform::SpritePtr& sprite, platform::Color c,
                          bool sliced = false);
platform::Label* AddText(platform::Transform& parent, const char* name, const std::string& text, float size,
                         platform::Vector2 anchor, platform::Vector2 pos, platform::Vector2 box,
                         bool bold = true, platform::Color c = UIArt::TEXT);
// A page object: its own canvas, canvas group and radius raycaster.
platform::GameObject* PageObject(const char* name, platform::Transform& root, int order);
// Captions and titles below are keys of the text table: the label follows the player's language.
// A round button with a symbol and a caption under it.
platform::Button* RoundButton(const char* name, platform::Transform& parent, platform::Vector2 anchor,
                              platform::Vector2 pos, const char* symbol, const char* caption,
                              platform::Color face);
// A pill-shaped button with its caption in a child label "Text" (none for an empty key).
platform::Button* PillButton(const char* name, platform::Transform& parent, platform::Vector2 anchor,
                             platform::Vector2 pos, platform::Vector2 size, const char* caption,
                             platform::Color face, float textSize = 56);
// Dark backdrop "DarkPanel" that catches touches (what makes a page modal; a button when asked) and a
// rounded panel with a title ribbon that slides in. Returns the panel.
platform::GameObject* ModalPanel(platform::GameObject* page, platform::Vector2 size, const char* title,
                                 bool backdropIsButton = true);

} // namespace Zuv::MenuBuild
