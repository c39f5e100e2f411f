/*
 * Animates a segment on two separate transforms: the pulse scales m_objHolder, while the pop-in
 * scales the component's own transform, so neither overwrites the other. SetNew raises m_isNew and
 * starts Appear, which lowers it at the end; until then UpdateScale and OnScale hold the pulse
 * back. Both pulse drivers advance the same m_timer, so a segment should be driven by one of them
 * at a time.
 */
#include "gameplay/SnakeTarget.h"

#include "platform/core/Time.h"

namespace Snake {

using namespace platform;

void SnakeTarget::UpdateScale() {
    if (m_isNew) {
        if (m_objHolder) m_objHolder->SetLocalScale(Vector3(1.1f));
        return;
    }
    // Counts up through negative values too, so the initial -1 is a rest of one second before the
    // first pulse.
    m_timer += Time().deltaTime;
    if (m_timer < 0) return;
    if (m_timer > BODY_SCALE_TIME) {
        m_timer = -0.1f; // rest before the next pulse
        return;
    }
    if (m_objHolder) m_objHolder->SetLocalScale(Vector3(PulseScale(m_timer)));
}

// 1 at both ends of the pulse, 1 + 2 x amplitude at its middle.
float SnakeTarget::PulseScale(float timer) {
    const float c = Mathf::Clamp01(timer / BODY_SCALE_TIME);
    // A triangle that rises to 1 and falls back: timer 0.1125 gives c = 0.25, tri = 0.5 and a
    // scale of 1.5; the middle gives 2.
    const float tri = c <= 0.5f ? 2 * c : 1 - 2 * (c - 0.5f);
    return 1 + 2 * tri * BODY_SCALE_MAX;
}

void SnakeTarget::Scale() {
    // A repeated call must not set a running pulse back to its start.
    if (m_isScaling) return;
    m_isScaling = true;
    m_timer = 0;
}

void SnakeTarget::SetNew() {
    // Taken before Appear starts, because Appear sets the scale to zero at once.
    m_orgScale = transform().localScale();
    m_isNew = true;
    StartCoroutine(Appear());
}

void SnakeTarget::UpdateSkin() {
    if (m_skin) m_skin->UpdateSkin();
}

// Held at its own size while the appear animation runs, then one pulse from a fresh clock; resting after.
Routine SnakeTarget::OnScale() {
    m_timer = 0;
    for (;;) {
        if (m_isNew) {
            if (m_objHolder) m_objHolder->SetLocalScale(Vector3(1));
            co_await NextFrame();
            continue;
        }
        m_timer += Time().deltaTime;
        if (m_timer > BODY_SCALE_TIME) {
            m_timer = -1;
            co_return;
        }
        if (m_objHolder) m_objHolder->SetLocalScale(Vector3(PulseScale(m_timer)));
        co_await NextFrame();
    }
}

Routine SnakeTarget::Appear() {
    float timer = 0;
    transform().SetLocalScale(m_orgScale * 3.f * (timer / 0.15f));
    for (;;) {
        timer += Time().deltaTime;
        co_await NextFrame();
        if (timer >= 1) {
            transform().SetLocalScale(m_orgScale);
            m_isNew = false;
            co_return;
        }
        // Grows to three times the size by 0.15 s, holds it until 0.6 s, then shrinks to the
        // normal size at 1 s: at 0.8 s the factor is 3 - 2 * 0.2 / 0.4 = 2.
        if (timer <= 0.15f)
            transform().SetLocalScale(m_orgScale * 3.f * (timer / 0.15f));
        else if (timer >= 0.6f)
            transform().SetLocalScale(m_orgScale * (3 - 2 * (timer - 0.6f) / 0.4f));
    }
}

} // namespace Snake
