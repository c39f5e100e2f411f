/*
 * Finds the one widget of a canvas that a pointer hits and appends at most one result, using the
 * depths and clips left by the last layout pass.
 */
#include "platform/ui/GraphicRaycaster.h"

#include <climits>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace platform {

Canvas* GraphicRaycaster::canvas() const { return GetComponent<Canvas>(); }

int GraphicRaycaster::sortOrderPriority() const {
    Canvas* c = canvas();
    // Without a canvas the lowest possible order is reported.
    return c ? c->effectiveSortingOrder() : INT_MIN;
}

void GraphicRaycaster::Raycast(const PointerEventData& e, std::vector<RaycastResult>& out) {
    Canvas* c = canvas();
    if (!c || !c->isActiveAndEnabled()) return;
    Graphic* best = nullptr;
    for (Graphic* g : c->graphics()) {
        if (g->depth() < 0 || !g->raycastTarget) continue;
        if (!g->rectTransform()->worldRect().Contains(e.position) || !g->IsRaycastLocationValid(e.position)) continue;
        // The highest depth wins, since later drawing covers earlier; on equal depths the widget
        // met first is kept.
        if (!best || g->depth() > best->depth()) best = g;
    }
    if (!best) return;
    RaycastResult r;
    r.gameObject = &best->gameObject();
    r.module = this;
    r.index = int(out.size());
    r.depth = best->depth();
    r.sortingOrder = c->effectiveSortingOrder();
    out.push_back(r);
}

} // namespace platform
