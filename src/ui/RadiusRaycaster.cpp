/*
 * Finds the widget of one canvas that a touch is meant for, even when it lands slightly beside it.
 * RaycastManual checks the screen bounds and calls the static Raycast, which collects graphics
 * whose enlarged rectangle contains the point and picks one with CompareGraphics. Two rectangles
 * matter throughout: the one enlarged by the touch radius decides whether a widget is a candidate,
 * and OffsetRect, without that radius, decides how well it was hit. With a live
 * RadiusRaycastHandler, the ordinary Raycast call stays silent and the handler calls
 * RaycastManual, so a touch is not reported twice.
 */
#include "ui/RadiusRaycaster.h"

#include <climits>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "ui/RadiusRaycastHandler.h"
#include "ui/RadiusTouchUI.h"

namespace Zuv {

using namespace platform;

Canvas* RadiusRaycaster::canvas() const {
    if (!m_Canvas) m_Canvas = GetComponent<Canvas>();
    return m_Canvas.get();
}

int RadiusRaycaster::sortOrderPriority() const {
    Canvas* c = canvas();
    // Turns the order round so that a higher canvas gets the smaller number: order 10 gives
    // 2147483637, order 1 gives 2147483646.
    return c ? INT_MAX - c->effectiveSortingOrder() : BaseRaycaster::sortOrderPriority();
}

int RadiusRaycaster::renderOrderPriority() const {
    Canvas* c = canvas();
    return c ? INT_MAX - c->renderOrder() : BaseRaycaster::renderOrderPriority();
}

void RadiusRaycaster::OnEnable() {
    BaseRaycaster::OnEnable();
    // Needs the handler to be there first. A raycaster enabled earlier is not on its list, and its
    // own Raycast falls silent once a handler exists.
    if (RadiusRaycastHandler::I()) RadiusRaycastHandler::I()->AddToList(this);
}

void RadiusRaycaster::OnDisable() {
    BaseRaycaster::OnDisable();
    if (RadiusRaycastHandler::I()) RadiusRaycastHandler::I()->RemoveFromList(this);
}

void RadiusRaycaster::Raycast(const PointerEventData& e, std::vector<RaycastResult>& out) {
    if (!RadiusRaycastHandler::I()) RaycastManual(e, out); // a live handler answers for every canvas
}

Rect RadiusRaycaster::EnlargedRect(const RectTransform& rt, float l, float t, float r, float b) {
    // Each edge moves outward by its own amount: grow the size, shift the anchored position so the
    // pivot keeps its share (the widgets' layout is axis-aligned: right = +x, up = +y).
    Vector2 p = rt.anchoredPosition(), s = rt.sizeDelta(), pv = rt.pivot();
    Vector3 scale = rt.transform().localScale();
    // Example with pivot 0.5, scale 1, l = 10 and r = 20: a width of 100 centred on 0 becomes 130,
    // and the position moves by -(5 - 10) = +5, so the span -50..50 becomes -60..70. The shift is
    // multiplied by the scale because the position is in the parent's units, the size in the
    // widget's own.
    Vector2 size = s + Vector2(l + r, t + b);
    Vector2 pos = p - Vector2(scale.x * (l * (1 - pv.x) - r * pv.x), 0) +
                  Vector2(0, scale.y * (t * pv.y - b * (1 - pv.y)));
    return rt.WorldRectWith(pos, size);
}

Rect RadiusRaycaster::OffsetRect(Graphic* g) {
    RectTransform& rt = *g->rectTransform();
    auto* t = g->GetComponent<RadiusTouchUI>();
    // Leaves out the touch radius on purpose of ranking: a point inside this rectangle is a direct
    // hit, one outside it was caught by the radius.
    if (!t || !t->m_useInnerBorderOffset) return rt.worldRect();
    return EnlargedRect(rt, t->m_innerBorderOffsetLeft, t->m_innerBorderOffsetTop, t->m_innerBorderOffsetRight,
                        t->m_innerBorderOffsetBottom);
}

void RadiusRaycaster::Raycast(Canvas* canvas, Camera*, Vector2 point, std::vector<Graphic*>& results,
                              const RadiusRaycaster* caster) {
    // One static buffer serves all raycasters, so its content is good only until the next call.
    s_SortedGraphics.clear();
    if (!canvas) return;
    for (Graphic* g : canvas->graphics()) {
        if (g->depth() == -1 || !g->raycastTarget || !g->rectTransform()) continue;
        auto* t = g->GetComponent<RadiusTouchUI>();
        bool inside;
        if (t || (caster && caster->m_globalRadiusOverload)) {
            float l, top, r, b;
            // The widget's own radii replace the caster's, they are not added to them. A widget
            // with a RadiusTouchUI but no radii of its own takes the caster's values even if
            // m_globalRadiusOverload is off.
            if (t && t->m_overloadGlobalTouchRadius) {
                l = t->m_touchRadiusLeft, top = t->m_touchRadiusTop, r = t->m_touchRadiusRight, b = t->m_touchRadiusBottom;
            } else {
                l = r = caster ? caster->m_globalRadiusOverloadX : 0;
                top = b = caster ? caster->m_globalRadiusOverloadY : 0;
            }
            // The inner border offset comes on top of either radius, so the candidate zone is
            // built outward from OffsetRect's rectangle.
            if (t && t->m_useInnerBorderOffset) {
                l += t->m_innerBorderOffsetLeft, top += t->m_innerBorderOffsetTop;
                r += t->m_innerBorderOffsetRight, b += t->m_innerBorderOffsetBottom;
            }
            inside = EnlargedRect(*g->rectTransform(), l, top, r, b).Contains(point);
        } else {
            inside = g->rectTransform()->worldRect().Contains(point);
        }
        if (inside && g->IsRaycastLocationValid(point)) s_SortedGraphics.push_back(g);
    }
    // Only the winner is used, so one pass picks it (the ranking is not a strict order in every case).
    Graphic* best = nullptr;
    for (Graphic* g : s_SortedGraphics)
        if (!best || CompareGraphics(g, best, nullptr, point, caster) < 0) best = g;
    if (best) results.push_back(best);
}

namespace {
// Distance vector of the point outside the rectangle along each axis, in the widget's local units.
// A point exactly on the centre line counts as between the edges (0), not as a million units away.
Vector2 OutsideDistance(const Rect& r, Vector2 scale, Vector2 point) {
    // Dividing by the scale gives local units; the lower limit keeps a widget scaled to 0 from
    // dividing by zero, and abs copes with mirrored ones.
    Vector2 k = glm::max(glm::abs(scale), Vector2(1e-6f));
    float x = (point.x - r.xMin()) / k.x, y = (point.y - r.yMin()) / k.y;
    float w = r.width() / k.x, h = r.height() / k.y;
    float xMin = 0, xMax = w, yMin = 0, yMax = h;
    // The large start value stands for "not set yet". For a width of 100, x = 130 fails both
    // left-edge tests and gets 30 from the right edge; x = 20 is less than half a width from the
    // left edge and gets 0.
    Vector2 d(1000000.f);
    if (yMin - y >= 0) d.y = yMin - y;
    else if (yMin - y > -h / 2 - 1e-4f) d.y = 0;
    if (y - yMax >= 0 && y - yMax < d.y) d.y = y - yMax;
    else if (y - yMax > -h / 2 - 1e-4f) d.y = 0;
    if (xMin - x >= 0) d.x = xMin - x;
    else if (xMin - x > -w / 2 - 1e-4f) d.x = 0;
    if (x - xMax >= 0 && x - xMax < d.x) d.x = x - xMax;
    else if (x - xMax > -w / 2 - 1e-4f) d.x = 0;
    return d;
}
} // namespace

bool RadiusRaycaster::IsWithin(Graphic* g, Camera*, Vector2 point, const RadiusRaycaster*, float& best) {
    best = 1000000.f;
    if (!g || !g->rectTransform()) return false;
    Rect r = OffsetRect(g);
    bool inside = r.Contains(point);
    Vector2 d = OutsideDistance(r, g->rectTransform()->worldScale(), point);
    // Squared distance, enough for comparing: 30 beside and 40 above gives 2500. It is 0 when the
    // point lies within both spans.
    best = d.x * d.x + d.y * d.y;
    return inside;
}

// Negative means g1 wins. Raycast relies on this sign when it replaces its current best.
int RadiusRaycaster::CompareGraphics(Graphic* g1, Graphic* g2, Camera* cam, Vector2 point,
                                     const RadiusRaycaster* caster) {
    if (g1 == g2) return 0;
    auto* t1 = g1->GetComponent<RadiusTouchUI>();
    auto* t2 = g2->GetComponent<RadiusTouchUI>();
    auto byDepth = [&] { return g1->depth() > g2->depth() ? -1 : g1->depth() < g2->depth() ? 1 : 0; };
    if ((t1 && t2) || (caster && caster->m_globalRadiusOverload)) {
        // Priority comes before geometry: a higher one wins even if the point is only in its touch
        // radius and the other widget is hit directly.
        if (t1 && t2 && t1->m_priority != t2->m_priority) return t1->m_priority > t2->m_priority ? -1 : 1;
        bool in1 = OffsetRect(g1).Contains(point), in2 = OffsetRect(g2).Contains(point);
        if (in1 != in2) return in1 ? -1 : 1;
        if (!in1) {
            float d1, d2;
            IsWithin(g1, cam, point, caster, d1);
            IsWithin(g2, cam, point, caster, d2);
            // Equal distances give 1, so in Raycast's loop the graphic found first stays the best.
            return d1 < d2 ? -1 : 1;
        }
        return byDepth();
    }
    using P = RadiusTouchUI::Priority;
    // Only g1 has a RadiusTouchUI and there is no global radius, so g2 is a plain widget that
    // really contains the point. Low always yields to it and High always wins; otherwise a touch
    // in g1's radius alone goes to g2, and a direct hit is settled by depth.
    if (t1) {
        if (t1->m_priority == P::Low) return 1;
        if (t1->m_priority == P::High) return -1;
        if (!OffsetRect(g1).Contains(point)) return 1;
        return byDepth();
    }
    // The same rules with the roles swapped, hence the opposite signs.
    if (t2) {
        if (t2->m_priority == P::Low) return -1;
        if (t2->m_priority == P::High) return 1;
        if (!OffsetRect(g2).Contains(point)) return -1;
        return byDepth();
    }
    return byDepth();
}

void RadiusRaycaster::RaycastManual(const PointerEventData& e, std::vector<RaycastResult>& out) {
    Canvas* c = canvas();
    if (!c) return;
    // At least 1 on each axis, so a window reporting size 0 does not cause a division by zero.
    Vector2 screen(std::max(1, Screen::width()), std::max(1, Screen::height()));
    Vector2 viewport = e.position / screen;
    if (viewport.x < 0 || viewport.x > 1 || viewport.y < 0 || viewport.y > 1) return;
    // Overlay canvases have no camera, so scene geometry never blocks them (blockingObjects unused).
    m_RaycastResults.clear();
    Raycast(c, nullptr, e.position, m_RaycastResults, this);
    for (Graphic* g : m_RaycastResults) {
        // The winner is already chosen here, so if it faces away, the canvas gives no answer
        // rather than its second-best graphic.
        if (ignoreReversedGraphics && glm::dot(g->transform().forward(), Vector3(0, 0, 1)) <= 0) continue;
        RaycastResult r;
        r.gameObject = &g->gameObject();
        r.module = this;
        r.distance = 0;
        r.index = int(out.size());
        r.depth = g->depth();
        r.sortingOrder = c->effectiveSortingOrder();
        out.push_back(r);
    }
}

} // namespace Zuv
