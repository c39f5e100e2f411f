/*
 * Scrolls by moving the content's anchored position, comparing content and viewport as
 * window-pixel rectangles. A drag records its start in OnBeginDrag, OnDrag places the content from
 * there, and LateUpdate meanwhile measures the speed. Once OnEndDrag clears the flag, LateUpdate
 * uses that speed to glide and pulls the content back from past its ends. Overshoot supplies the
 * correction for both phases.
 */
#include "platform/ui/ScrollRect.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace platform {

RectTransform* ScrollRect::View() const { return viewport ? viewport.get() : GetComponent<RectTransform>(); }

// Returns the signed move that would bring the content back to its limits once `delta` is applied,
// or zero when it is within them.
Vector2 ScrollRect::Overshoot(Vector2 delta) const {
    RectTransform* v = View();
    if (!content || !v) return Vector2(0);
    Rect view = v->worldRect(), c = content->worldRect();
    c.min += delta * content->worldScale();
    // Dividing out the content's own scale leaves pixels per parent unit, the unit of
    // anchoredPosition; the lower bound keeps later divisions off zero.
    Vector2 scale = glm::max(glm::abs(content->worldScale() / Vector2(content->transform().localScale())), Vector2(1e-6f));
    Vector2 off(0);
    for (int a = 0; a < 2; ++a) {
        float lo = view.min[a] - c.min[a], hi = view.max()[a] - c.max()[a];
        if (c.size[a] < view.size[a]) {
            // Short content sits at the top (vertical) or the left (horizontal).
            off[a] = a == 1 ? hi : lo;
        } else if (lo < 0) {
            // Gap at the left or bottom: view 0..100 and content 20..220 give -20.
            off[a] = lo;
        } else if (hi > 0) {
            // Gap at the right or top: content -150..50 in the same view gives +50.
            off[a] = hi;
        }
        off[a] /= scale[a];
    }
    return off;
}

// With content 300 wide, a view of 100 and the content starting 50 left of it, this is 50 / 200 =
// 0.25. It can leave 0..1 while the content is past an end.
Vector2 ScrollRect::normalizedPosition() const {
    RectTransform* v = View();
    if (!content || !v) return Vector2(0);
    Rect view = v->worldRect(), c = content->worldRect();
    Vector2 p(0);
    for (int a = 0; a < 2; ++a) {
        float room = c.size[a] - view.size[a];
        p[a] = room > 0 ? (view.min[a] - c.min[a]) / room : 0.f;
    }
    return p;
}

// Inverse of normalizedPosition, with `p` clamped. Axes without room to scroll stay put, and the
// velocity is left as it is.
void ScrollRect::SetNormalizedPosition(Vector2 p) {
    RectTransform* v = View();
    if (!content || !v) return;
    Rect view = v->worldRect(), c = content->worldRect();
    Vector2 pos = content->anchoredPosition();
    Vector2 scale = glm::max(glm::abs(content->worldScale() / Vector2(content->transform().localScale())), Vector2(1e-6f));
    for (int a = 0; a < 2; ++a) {
        float room = c.size[a] - view.size[a];
        if (room <= 0) continue;
        float wantMin = view.min[a] - Mathf::Clamp01(p[a]) * room;
        pos[a] += (wantMin - c.min[a]) / scale[a];
    }
    content->SetAnchoredPosition(pos);
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!content) return;
    m_dragging = true;
    m_velocity = Vector2(0);
    m_pointerStart = e.position;
    m_contentStart = content->anchoredPosition();
    m_prevPosition = m_contentStart;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!content || !m_dragging) return;
    Vector2 scale = glm::max(glm::abs(content->worldScale() / Vector2(content->transform().localScale())), Vector2(1e-6f));
    Vector2 d = (e.position - m_pointerStart) / scale;
    if (!horizontal) d.x = 0;
    if (!vertical) d.y = 0;
    // Measured from the drag's start, so the rubber band's damping does not build up from event to
    // event.
    Vector2 pos = m_contentStart + d;
    Vector2 over = Overshoot(pos - content->anchoredPosition());
    if (clamped) {
        pos += over;
    } else {
        // Rubber band: the further past the end, the less the content follows.
        RectTransform* v = View();
        Vector2 size = v ? v->rect().size : Vector2(1);
        for (int a = 0; a < 2; ++a)
            if (over[a] != 0 && size[a] > 0) {
                float o = -over[a];
                // Goes back to the edge, then adds the damped excess: 100 past the end of a 200
                // view shows as about 43, and it never reaches the view's size.
                pos[a] += over[a] + (1 - 1 / (std::fabs(o) * 0.55f / size[a] + 1)) * size[a] * Mathf::Sign(o);
            }
    }
    content->SetAnchoredPosition(pos);
}

void ScrollRect::OnEndDrag(PointerEventData&) { m_dragging = false; }

void ScrollRect::LateUpdate() {
    if (!content) return;
    float dt = Time().unscaledDeltaTime;
    Vector2 pos = content->anchoredPosition();
    if (m_dragging) {
        // Blends towards this frame's speed, so one uneven frame does not decide the glide after
        // release.
        if (dt > 0 && inertia) m_velocity = Lerp(Vector3(m_velocity, 0), Vector3((pos - m_prevPosition) / dt, 0), dt * 10);
        m_prevPosition = pos;
        return;
    }
    if (!content->laidOut() || dt <= 0) return;
    Vector2 over = Overshoot(Vector2(0));
    for (int a = 0; a < 2; ++a) {
        if ((a == 0 && !horizontal) || (a == 1 && !vertical)) {
            m_velocity[a] = 0;
            continue;
        }
        if (over[a] != 0) {
            if (clamped) {
                pos[a] += over[a];
                m_velocity[a] = 0;
            } else {
                float v = m_velocity[a];
                // The target is the edge itself, and the glide's velocity carries into the spring.
                pos[a] = Mathf::SmoothDamp(pos[a], pos[a] + over[a], v, elasticity, Mathf::Infinity, dt);
                m_velocity[a] = std::fabs(v) < 1 ? 0 : v;
            }
        } else if (inertia) {
            // The power of dt makes the decay independent of frame rate: at 0.135, a speed of 1000
            // falls to 135 after one second.
            m_velocity[a] *= std::pow(decelerationRate, dt);
            if (std::fabs(m_velocity[a]) < 1) m_velocity[a] = 0;
            pos[a] += m_velocity[a] * dt;
        } else {
            m_velocity[a] = 0;
        }
    }
    if (pos != content->anchoredPosition()) content->SetAnchoredPosition(pos);
}

} // namespace platform
