/*
 * Turns the registered canvases into placed, sorted widgets and then into a UI draw list. Layout
 * gives each root canvas its scale and rectangle, Visit walks down from there handing inherited
 * alpha, input and clip state to the widgets, and a final sort fixes the order that
 * BuildUIDrawList follows. The lists hold raw pointers, so a canvas has to leave through Remove
 * before it dies.
 */
#include "platform/ui/CanvasSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"

namespace platform {

CanvasSystem::CanvasSystem() {
    m_canvases.reserve(32);
    m_order.reserve(32);
    RegisterUIDrawSource(this);
}

CanvasSystem::~CanvasSystem() { UnregisterUIDrawSource(this); }

CanvasSystem& CanvasSystem::Ensure() {
    Engine& e = Engine::Current();
    if (auto* s = e.GetSystem<CanvasSystem>()) return *s;
    return *e.AddSystem(std::make_unique<CanvasSystem>());
}

CanvasSystem* CanvasSystem::Get() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->GetSystem<CanvasSystem>() : nullptr;
}

void CanvasSystem::Add(Canvas* c) {
    // A canvas listed twice would be visited twice and its widgets drawn twice.
    if (std::find(m_canvases.begin(), m_canvases.end(), c) == m_canvases.end()) m_canvases.push_back(c);
}

void CanvasSystem::Remove(Canvas* c) {
    m_canvases.erase(std::remove(m_canvases.begin(), m_canvases.end(), c), m_canvases.end());
    // The last drawing order can be read before the next layout, so the pointer leaves it too.
    m_order.erase(std::remove(m_order.begin(), m_order.end(), c), m_order.end());
}

void CanvasSystem::OnComponentDestroyed(Component& c) {
    if (auto* canvas = dynamic_cast<Canvas*>(&c)) Remove(canvas);
}

void CanvasSystem::Layout(int w, int h) {
    ++m_stamp;
    m_order.clear();
    // All lists are emptied before the first visit, because visiting a root also fills its nested
    // canvases; clearing them one by one in the loop below could wipe a list just filled.
    for (Canvas* c : m_canvases) c->m_graphics.clear();
    for (Canvas* c : m_canvases) {
        if (!c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
        RectTransform* rt = c->rectTransform();
        if (!rt) continue;
        c->m_scaleFactor = c->ScaleFactorFor(w, h);
        c->m_laidOut = false;
        Rect root(0, 0, float(w), float(h));
        if (c->followWorldPoint) {
            if (!PlaceOnWorldPoint(*c, root)) continue;
            // The size delta is left alone here, so the canvas keeps its own size around the
            // point.
            rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        } else {
            // A screen canvas always spans the window.
            rt->SetAnchors({0, 0}, {1, 1});
            rt->SetSizeDelta(Vector2(0));
        }
        if (rt->anchoredPosition() != Vector2(0)) rt->SetAnchoredPosition(Vector2(0));
        Inherited st;
        c->m_laidOut = true;
        // Groups above a root canvas still count (a page's group sits on the canvas object itself).
        Visit(c->transform(), nullptr, c, st, root, c->m_scaleFactor);
    }
    // A nested canvas follows its root: when the root was not placed, for instance behind the
    // camera, its nested canvases drop out of the order as well.
    for (Canvas* c : m_canvases)
        if (c->isActiveAndEnabled() && c->rootCanvas()->m_laidOut) m_order.push_back(c);
    // Stable insertion sort: a few dozen canvases at most, and std::stable_sort would take a heap buffer
    // every frame.
    for (size_t i = 1; i < m_order.size(); ++i) {
        Canvas* c = m_order[i];
        const int key = c->effectiveSortingOrder();
        size_t j = i;
        // The strict comparison keeps equal orders in registration sequence: 0, 5, 0 becomes first
        // 0, second 0, 5.
        for (; j > 0 && m_order[j - 1]->effectiveSortingOrder() > key; --j) m_order[j] = m_order[j - 1];
        m_order[j] = c;
    }
    for (size_t i = 0; i < m_order.size(); ++i) m_order[i]->m_renderOrder = int(i);
}

bool CanvasSystem::PlaceOnWorldPoint(Canvas& c, Rect& root) {
    Camera* cam = c.worldCamera ? c.worldCamera.get() : Camera::main();
    if (!cam || !cam->isActiveAndEnabled()) return false;
    const Transform& t = c.transform();
    const Vector3 screen = cam->WorldToScreenPoint(t.position());
    // Expects the window's scale in m_scaleFactor already: 0.5 under a parent scaled by 2 gives 1.
    const float scale = c.m_scaleFactor * (t.parent() ? std::fabs(t.parent()->lossyScale().y) : 1.f);
    // Behind the camera, or shrunk to nothing (a pop-in at scale 0).
    if (screen.z <= cam->nearClipPlane() || scale < 1e-3f) return false;
    c.m_scaleFactor = scale;
    // A window-less parent space of zero size whose origin is the point: the canvas pivot lands on it.
    root = Rect(std::round(screen.x), std::round(screen.y), 0, 0);
    return true;
}

// Depth-first, parent before children. `st` and `canvas` are copies, so what an object changes
// reaches its own subtree but not its siblings.
void CanvasSystem::Visit(Transform& t, const RectTransform* parent, Canvas* canvas, Inherited st,
                         const Rect& root, float scale) {
    GameObject& go = t.gameObject();
    if (!go.activeInHierarchy()) return;
    auto* rt = go.GetComponent<RectTransform>();
    if (!rt) return; // plain objects end the UI tree
    rt->Layout(parent, root, scale);
    // Groups, masks and nested canvases are gathered before any graphic is handled, so they affect
    // the graphics on their own object even when added after them.
    for (auto& comp : go.components()) {
        Component* c = comp.get();
        if (!c->enabled()) continue;
        // From here down widgets go to the nested canvas's list, so their depth restarts at 0.
        if (auto* nested = dynamic_cast<Canvas*>(c); nested && nested != canvas && parent) {
            canvas = nested;
            nested->m_scaleFactor = scale;
        } else if (auto* g = dynamic_cast<CanvasGroup*>(c)) {
            if (g->ignoreParentGroups) st.alpha = 1, st.blocks = st.interactable = true;
            // Alpha multiplies down the tree: a group at 0.5 inside another at 0.5 shows at 0.25.
            // A switch turned off stays off below unless a group ignores its parents.
            st.alpha *= g->alpha;
            st.blocks = st.blocks && g->blocksRaycasts;
            st.interactable = st.interactable && g->interactable;
        } else if (dynamic_cast<RectMask*>(c)) {
            Rect r = rt->worldRect();
            st.clip.rect = st.clip.active ? st.clip.rect.Intersect(r) : r;
            st.clip.active = true;
        }
    }
    for (auto& comp : go.components())
        if (auto* g = dynamic_cast<Graphic*>(comp.get()); g && g->enabled()) {
            g->SetLayoutState(canvas, int(canvas->m_graphics.size()), m_stamp, st.alpha, st.blocks,
                              st.interactable, st.clip);
            canvas->m_graphics.push_back(g);
        }
    for (Transform* child : t.children()) Visit(*child, rt, canvas, st, root, scale);
}

void CanvasSystem::BuildUIDrawList(UIDrawList& out, int w, int h) {
    // Laid out again, since gameplay may have moved or toggled widgets after the pass made for the
    // pointer.
    Layout(w, h);
    UIDrawBuilder builder(out);
    for (Canvas* c : m_order)
        for (Graphic* g : c->graphics()) {
            // Faded-out widgets are left out of the drawing only; they remain in graphics().
            if (g->inheritedAlpha() <= 0.001f) continue;
            builder.SetClip(g->clip());
            g->Populate(builder);
        }
}

} // namespace platform
