/*
 * Climbs the parent chain one transform at a time, so a canvas on the starting object itself is
 * not considered and a root gives null.
 */
#include "ui/RadiusTouchUI.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"

namespace Zuv {

platform::Canvas* RadiusTouchUI::FindCanvas(platform::Transform& t) {
    for (platform::Transform* p = t.parent(); p; p = p->parent())
        if (auto* c = p->gameObject().GetComponent<platform::Canvas>()) return c;
    return nullptr;
}

} // namespace Zuv
