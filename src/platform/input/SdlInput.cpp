#include "platform/input/SdlInput.h"

#include <SDL.h>

namespace platform {

void SdlInput::SetWindowSize(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
    m_windowW = std::max(windowWidth, 1);
    m_windowH = std::max(windowHeight, 1);
    m_pixelW = std::max(pixelWidth, 1);
    m_pixelH = std::max(pixelHeight, 1);
}

Vector2 SdlInput::ToPixels(float windowX, float windowY) const {
    float sx = static_cast<float>(m_pixelW) / m_windowW, sy = static_cast<float>(m_pixelH) / m_windowH;
    // SDL counts from the top; the game counts from the bottom.
    return {windowX * sx, static_cast<float>(m_pixelH) - windowY * sy};
}

void SdlInput::Press(Vector2 at) {
    m_position = at;
    if (!m_held) {
        m_held = true;
        m_down = true;
    }
}

void SdlInput::Release(Vector2 at) {
    m_position = at;
    if (m_held) {
        m_held = false;
        m_up = true;
    }
}

bool SdlInput::AddFinger(int64_t id) {
    for (int i = 0; i < m_fingerCount; ++i)
        if (m_fingers[i] == id) return false;
    if (m_fingerCount >= MAX_FINGERS) return false;
    m_fingers[m_fingerCount++] = id;
    return true;
}

bool SdlInput::RemoveFinger(int64_t id) {
    for (int i = 0; i < m_fingerCount; ++i)
        if (m_fingers[i] == id) {
            m_fingers[i] = m_fingers[--m_fingerCount];
            return true;
        }
    return false;
}

void SdlInput::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || m_primaryIsTouch) break;
        Press(ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || m_primaryIsTouch) break;
        Release(ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || m_primaryIsTouch) break;
        m_position = ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        break;
    case SDL_FINGERDOWN: {
        // With multi-touch off a second finger is ignored entirely, as on the phones.
        if (!m_multiTouch && m_fingerCount > 0) break;
        if (!AddFinger(e.tfinger.fingerId)) break;
        if (m_primaryFinger < 0 && !m_held) {
            m_primaryFinger = e.tfinger.fingerId;
            m_primaryIsTouch = true;
            Press({e.tfinger.x * m_pixelW, (1.f - e.tfinger.y) * m_pixelH});
        }
        break;
    }
    case SDL_FINGERMOTION:
        if (e.tfinger.fingerId == m_primaryFinger)
            m_position = {e.tfinger.x * m_pixelW, (1.f - e.tfinger.y) * m_pixelH};
        break;
    case SDL_FINGERUP:
        if (!RemoveFinger(e.tfinger.fingerId)) break;
        if (e.tfinger.fingerId == m_primaryFinger) {
            m_primaryFinger = -1;
            m_primaryIsTouch = false;
            Release({e.tfinger.x * m_pixelW, (1.f - e.tfinger.y) * m_pixelH});
        }
        break;
    case SDL_KEYDOWN:
        if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)) m_back = true;
        if (!e.key.repeat && e.key.keysym.sym == SDLK_F12) m_screenshot = true;
        break;
    default: break;
    }
}

void SdlInput::Sample(InputState& state) {
    m_multiTouch = state.multiTouchEnabled;
    state.pointerDown = m_down;
    state.pointerUp = m_up;
    state.pointerHeld = m_held;
    state.pointerPosition = m_position;
    state.touchCount = m_multiTouch ? m_fingerCount : std::min(m_fingerCount, 1);
    state.backDown = m_back;
    state.screenshotDown = m_screenshot;
    m_down = m_up = m_back = m_screenshot = false;
}

} // namespace platform
