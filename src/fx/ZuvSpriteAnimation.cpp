/*
 * Counts down the frame time to step through a sprite list, starting again from the first sprite
 * whenever the component is enabled.
 */
#include "fx/ZuvSpriteAnimation.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace Zuv {

void ZuvSpriteAnimation::Show(int frame) {
    if (!m_spriteRender) m_spriteRender = gameObject().GetComponent<platform::Image>();
    // An empty list or a missing Image leaves the picture unchanged.
    if (m_spriteRender && frame >= 0 && frame < static_cast<int>(m_list.size()))
        m_spriteRender->SetSprite(m_list[static_cast<size_t>(frame)]);
}

void ZuvSpriteAnimation::OnEnable() {
    m_time = m_timer;
    m_currentFrame = 0;
    Show(0);
    if (!gameObject().activeSelf()) gameObject().SetActive(true);
}

void ZuvSpriteAnimation::Update() {
    m_time -= platform::Time().deltaTime;
    if (m_time >= 0) return;
    // The overshoot is dropped, so one Update advances by at most one sprite, however long the
    // frame was.
    m_time = m_timer;
    if (++m_currentFrame >= static_cast<int>(m_list.size())) {
        m_currentFrame = 0;
        if (!m_loop) {
            gameObject().SetActive(false);
            return;
        }
    }
    Show(m_currentFrame);
}

} // namespace Zuv
