/*
 * Tracks whether the widget is held and shows it each LateUpdate through the graphic's tint and
 * the transform's scale. Pointer events only set or clear the pressed flag; the visuals follow
 * from it together with IsInteractable.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"

namespace platform {

bool Selectable::IsInteractable() const {
    if (!interactable) return false;
    for (const Transform* t = &transform(); t; t = t->parent()) {
        auto* g = t->gameObject().GetComponent<CanvasGroup>();
        // A disabled group neither blocks nor stops the walk upwards.
        if (!g || !g->enabled()) continue;
        if (!g->interactable) return false;
        if (g->ignoreParentGroups) break;
    }
    return true;
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
    // All later scaling starts from this value, so a scale set elsewhere after Awake is
    // overwritten by the press animation or OnDisable.
    m_baseScale = transform().localScale();
}

void Selectable::OnDisable() {
    m_pressed = false;
    m_scale = 1;
    transform().SetLocalScale(m_baseScale);
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    m_pressed = true;
    if (auto* es = EventSystem::Get()) es->SetSelectedGameObject(&gameObject());
}

void Selectable::OnPointerUp(PointerEventData&) { m_pressed = false; }

void Selectable::LateUpdate() {
    bool on = IsInteractable();
    if (Graphic* g = targetGraphic.get()) {
        g->SetTint(!on ? disabledColor : m_pressed ? pressedColor : normalColor);
    }
    if (pressedScale != 1) {
        // Losing interactability while held also lets the widget grow back.
        float target = m_pressed && on ? pressedScale : 1.f;
        float prev = m_scale;
        // At 2.5 per second, shrinking from 1 to 0.94 takes 0.024 seconds.
        m_scale = Mathf::MoveTowards(m_scale, target, Time().unscaledDeltaTime * 2.5f);
        if (m_scale != prev) transform().SetLocalScale(m_baseScale * m_scale);
    }
}

} // namespace platform
