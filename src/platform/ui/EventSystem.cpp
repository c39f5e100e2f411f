/*
 * Turns each frame's pointer state into press, drag, release and click calls on UI handlers.
 * PreUpdate refreshes the layout and then runs Press, the drag step or Release, which share
 * m_pointer as the memory of the gesture between frames. Press picks the targets, the drag step
 * may withdraw the click, and Release delivers what is left and resets the gesture. Hits come from
 * RaycastAll, which merges the modules' results into one order.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/ui/BaseRaycaster.h"
#include "platform/ui/CanvasSystem.h"
#include "platform/ui/Selectable.h"

namespace platform {

EventSystem& EventSystem::Ensure() {
    // Hit tests need laid-out widgets, and PreUpdate skips the layout when there is no canvas
    // system.
    CanvasSystem::Ensure();
    Engine& e = Engine::Current();
    if (auto* s = e.GetSystem<EventSystem>()) return *s;
    return *e.AddSystem(std::make_unique<EventSystem>());
}

EventSystem* EventSystem::Get() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->GetSystem<EventSystem>() : nullptr;
}

void EventSystem::AddModule(BaseRaycaster* m) {
    if (std::find(m_modules.begin(), m_modules.end(), m) == m_modules.end()) m_modules.push_back(m);
}

void EventSystem::RemoveModule(BaseRaycaster* m) {
    m_modules.erase(std::remove(m_modules.begin(), m_modules.end(), m), m_modules.end());
}

void EventSystem::OnComponentDestroyed(Component& c) {
    if (auto* m = dynamic_cast<BaseRaycaster*>(&c)) RemoveModule(m);
}

void EventSystem::RaycastAll(const PointerEventData& e, std::vector<RaycastResult>& out) {
    out.clear();
    for (size_t i = 0; i < m_modules.size(); ++i) {
        BaseRaycaster* m = m_modules[i];
        if (m->isActiveAndEnabled()) m->Raycast(e, out);
    }
    // Module priorities first, then the canvas order, drawing depth (on top first), distance, index.
    std::stable_sort(out.begin(), out.end(), [](const RaycastResult& a, const RaycastResult& b) {
        // Modules with equal priorities fall through to the canvas order, so their hits can
        // interleave: sorting order 5 at depth 1 beats order 0 at depth 40.
        if (a.module != b.module) {
            if (a.module->sortOrderPriority() != b.module->sortOrderPriority())
                return a.module->sortOrderPriority() > b.module->sortOrderPriority();
            if (a.module->renderOrderPriority() != b.module->renderOrderPriority())
                return a.module->renderOrderPriority() > b.module->renderOrderPriority();
        }
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
        if (a.depth != b.depth) return a.depth > b.depth;
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.index < b.index;
    });
}

GameObject* EventSystem::HitUnder(Vector2 position) {
    PointerEventData probe;
    probe.position = position;
    RaycastAll(probe, m_results);
    // Handlers read the current hit from the event data, so it is refreshed with each lookup and
    // emptied when nothing was hit.
    m_pointer.pointerCurrentRaycast = m_results.empty() ? RaycastResult{} : m_results.front();
    return m_results.empty() ? nullptr : m_results.front().gameObject;
}

void EventSystem::PreUpdate() {
    const InputState& in = Engine::Current().input();
    // Comes first so that hit tests use this frame's window size and widget positions.
    if (auto* cs = CanvasSystem::Get()) cs->Layout(in.screenWidth, in.screenHeight);
    m_pointer.delta = in.pointerPosition - m_lastPosition;
    m_pointer.position = in.pointerPosition;
    // A press frame sends no drag. When down and up arrive in the same frame, Press and Release
    // both run, in that order.
    if (in.pointerDown) {
        m_held = true;
        Press();
    } else if (m_held && (in.pointerHeld || in.pointerUp) && m_pointer.delta != Vector2(0)) {
        // Drags: the drag target starts hearing once the finger has moved past the threshold.
        GameObject* drag = m_pointer.pointerDrag.get();
        // Distance counts from the press point, not from the last frame: with a threshold of 10,
        // going from (100, 100) to (106, 108) is exactly 10 and starts the drag.
        if (drag && !m_pointer.dragging &&
            glm::length(m_pointer.position - m_pointer.pressPosition) >= dragThreshold) {
            m_pointer.dragging = true;
            // When the drag belongs to another object, say a list around a button, the pressed
            // widget gets its up event now and loses the click. Clearing pointerPress keeps
            // Release from sending a second up. An object that is both pressed and dragged can
            // still be clicked.
            if (m_pointer.pointerPress.get() != drag) {
                if (auto* up = FindHandlerUp<IPointerUpHandler>(m_pointer.rawPointerPress.get())) up->OnPointerUp(m_pointer);
                m_pointer.eligibleForClick = false;
                m_pointer.pointerPress.reset();
            }
            if (auto* h = FindHandlerUp<IBeginDragHandler>(drag)) h->OnBeginDrag(m_pointer);
        }
        if (m_pointer.dragging && m_pointer.pointerDrag)
            if (auto* h = FindHandlerUp<IDragHandler>(m_pointer.pointerDrag.get())) h->OnDrag(m_pointer);
    }
    // m_held filters out a release whose press was not seen here.
    if (in.pointerUp && m_held) {
        m_held = false;
        Release();
    }
    m_lastPosition = in.pointerPosition;
}

void EventSystem::Press() {
    m_pointer.pressPosition = m_pointer.position;
    m_pointer.dragging = false;
    GameObject* hit = HitUnder(m_pointer.position);
    m_pointer.rawPointerPress = hit;
    // A press on something that cannot be selected, or on nothing, clears the selection.
    auto* sel = FindHandlerUp<Selectable>(hit);
    // Done before OnPointerDown, so a handler that selects an object has the last word.
    if (!sel || &sel->gameObject() != m_selected.get()) m_selected.reset();
    GameObject* pressed = nullptr;
    if (auto* down = FindHandlerUp<IPointerDownHandler>(hit)) {
        down->OnPointerDown(m_pointer);
        if (auto* c = dynamic_cast<Component*>(down)) pressed = &c->gameObject();
    }
    // The click handler's object replaces the down handler's, because Release compares its click
    // target with this one. With only a down handler, that object is kept so the up event is still
    // sent.
    if (auto* click = FindHandlerUp<IPointerClickHandler>(hit))
        if (auto* c = dynamic_cast<Component*>(click)) pressed = &c->gameObject();
    m_pointer.pointerPress = pressed;
    m_pointer.eligibleForClick = pressed != nullptr;
    GameObject* drag = nullptr;
    if (auto* d = FindHandlerUp<IDragHandler>(hit))
        if (auto* c = dynamic_cast<Component*>(d)) drag = &c->gameObject();
    m_pointer.pointerDrag = drag;
}

void EventSystem::Release() {
    GameObject* press = m_pointer.pointerPress.get();
    if (press)
        if (auto* up = FindHandlerUp<IPointerUpHandler>(m_pointer.rawPointerPress.get())) up->OnPointerUp(m_pointer);
    GameObject* over = HitUnder(m_pointer.position);
    if (press && m_pointer.eligibleForClick) {
        // Press and release are both resolved to the object with the click handler: pressing a
        // button's label and releasing on its background clicks, releasing over another button
        // does not.
        auto* click = FindHandlerUp<IPointerClickHandler>(over);
        auto* clickComp = dynamic_cast<Component*>(click);
        if (clickComp && &clickComp->gameObject() == press) click->OnPointerClick(m_pointer);
    }
    if (m_pointer.dragging && m_pointer.pointerDrag)
        if (auto* h = FindHandlerUp<IEndDragHandler>(m_pointer.pointerDrag.get())) h->OnEndDrag(m_pointer);
    m_pointer.dragging = false;
    m_pointer.eligibleForClick = false;
    m_pointer.pointerPress.reset();
    m_pointer.pointerDrag.reset();
    // IsPointerOverGameObject reads this reference, so it can be true only between a press on a
    // widget and the release.
    m_pointer.rawPointerPress.reset();
}

} // namespace platform
