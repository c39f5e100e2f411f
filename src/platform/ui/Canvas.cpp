/*
 * Works out a canvas's scale and sorting from the window and its enabled ancestor canvases, and
 * keeps it registered with the canvas system while enabled. Ancestors are walked afresh on each
 * query, so reparenting takes effect at once.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasSystem.h"

namespace platform {

float Canvas::ScaleFactorFor(int w, int h) const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || w <= 0 || h <= 0) return 1;
    float sx = w / referenceResolution.x, sy = h / referenceResolution.y;
    if (matchWidthOrHeight < 0) return std::min(sx, sy);
    float m = Mathf::Clamp01(matchWidthOrHeight);
    // Blends in log space: with sx 2, sy 1 and a match of 0.5 the result is 2^0.5, about 1.41,
    // where "expand" gives 1.
    return std::pow(2.f, std::log2(sx) * (1 - m) + std::log2(sy) * m);
}

Canvas* Canvas::ParentCanvas() const {
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>(); c && c->enabled()) return c;
    return nullptr;
}

bool Canvas::isRootCanvas() const { return ParentCanvas() == nullptr; }

Canvas* Canvas::rootCanvas() {
    Canvas* c = this;
    while (Canvas* p = c->ParentCanvas()) c = p;
    return c;
}

int Canvas::effectiveSortingOrder() const {
    if (overrideSorting) return sortingOrder;
    Canvas* p = ParentCanvas();
    return p ? p->effectiveSortingOrder() : sortingOrder;
}

RectTransform* Canvas::rectTransform() const {
    // A null result is not kept, so the lookup repeats until the component exists.
    if (!m_rect) m_rect = GetComponent<RectTransform>();
    return m_rect;
}

void Canvas::Awake() {
    if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

void Canvas::OnEnable() { CanvasSystem::Ensure().Add(this); }

void Canvas::OnDisable() {
    // Once removed, the canvas is no longer cleared by Layout, so its widget pointers are dropped
    // here.
    m_graphics.clear();
    if (auto* sys = CanvasSystem::Get()) sys->Remove(this);
}

} // namespace platform
