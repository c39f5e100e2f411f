/*
 * Once, at start, overrides the image's sprite with a sliced copy cut from the same texture and
 * rect, using this component's border.
 */
#include "ui/UIScalable.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"

namespace Zuv {

using namespace platform;

void UIScalable::Start() {
    if (m_started) return;
    m_started = true;
    auto* img = GetComponent<Image>();
    if (!img || !img->sprite()) return;
    const SpritePtr& s = img->sprite();
    img->SetOverrideSprite(Sprite::Create(s->texture(), s->rect(), {0.5f, 0.5f}, 100, m_border));
    img->type = Image::Type::Sliced;
}

} // namespace Zuv
