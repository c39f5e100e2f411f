/*
 * Turns SDL events into per-frame input. HandleEvent changes stored state as events arrive; Sample
 * copies that state into InputState and then clears the one-frame edges. Mouse and touch both end
 * in Press and Release, which maintain a single primary pointer, while keys, pad buttons and the
 * stick go to m_buttons. Positions are converted with the sizes given to SetWindowSize, so these
 * must be current before pointer events come in.
 */
#include "platform/input/SdlInput.h"

#include <SDL.h>

#include <algorithm>

#include "platform/render/Letterbox.h"

namespace platform {

void SdlInput::SetWindowSize(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight,
                             PixelRect game) {
    // Sizes are kept at 1 or more because ToGame divides by the window size, and a window may
    // report zero.
    m_windowW = std::max(windowWidth, 1);
    m_windowH = std::max(windowHeight, 1);
    m_pixelW = std::max(pixelWidth, 1);
    m_pixelH = std::max(pixelHeight, 1);
    m_game = game.width > 0 && game.height > 0 ? game : PixelRect{0, 0, m_pixelW, m_pixelH};
}

// Scales window coordinates to drawable pixels, then flips y. With a 540x960 window on a 1080x1920
// drawable, (270, 240) becomes (540, 1920 - 480 = 1440) before Letterbox maps it into the game's
// rectangle.
Vector2 SdlInput::ToGame(float windowX, float windowY) const {
    float sx = static_cast<float>(m_pixelW) / m_windowW, sy = static_cast<float>(m_pixelH) / m_windowH;
    // SDL counts from the top; the game counts from the bottom.
    return Letterbox::ToGame(m_game, {windowX * sx, static_cast<float>(m_pixelH) - windowY * sy});
}

Vector2 SdlInput::TouchToGame(float x, float y) const {
    // Touch positions are already fractions of the window, so the window size plays no part: y =
    // 0.25 on 1920 pixels gives 0.75 * 1920 = 1440 from the bottom.
    return Letterbox::ToGame(m_game, {x * m_pixelW, (1.f - y) * m_pixelH});
}

bool SdlInput::OnGame(Vector2 gamePoint) const {
    return Letterbox::Contains(m_game, gamePoint);
}

KeyCode SdlInput::MapKey(int sdlKey) {
    switch (sdlKey) {
    case SDLK_LEFT:
        return KeyCode::Left;
    case SDLK_RIGHT:
        return KeyCode::Right;
    case SDLK_UP:
        return KeyCode::Up;
    case SDLK_DOWN:
        return KeyCode::Down;
    case SDLK_a:
        return KeyCode::A;
    case SDLK_d:
        return KeyCode::D;
    case SDLK_w:
        return KeyCode::W;
    case SDLK_s:
        return KeyCode::S;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return KeyCode::Return;
    case SDLK_SPACE:
        return KeyCode::Space;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        return KeyCode::Escape;
    case SDLK_TAB:
        return KeyCode::Tab;
    case SDLK_LSHIFT:
        return KeyCode::LeftShift;
    case SDLK_RSHIFT:
        return KeyCode::RightShift;
    case SDLK_LALT:
        return KeyCode::LeftAlt;
    case SDLK_RALT:
        return KeyCode::RightAlt;
    case SDLK_F11:
        return KeyCode::F11;
    case SDLK_F12:
        return KeyCode::F12;
    case SDLK_m:
        return KeyCode::M;
    default:
        return KeyCode::COUNT;
    }
}

namespace {
// COUNT means the button is not one the game reads; callers must test for it before passing the
// result to m_buttons.
PadButton MapPad(int sdlButton) {
    switch (sdlButton) {
    case SDL_CONTROLLER_BUTTON_A:
        return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B:
        return PadButton::B;
    case SDL_CONTROLLER_BUTTON_X:
        return PadButton::X;
    case SDL_CONTROLLER_BUTTON_Y:
        return PadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK:
        return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_START:
        return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return PadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return PadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return PadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return PadButton::DpadRight;
    default:
        return PadButton::COUNT;
    }
}
} // namespace

void SdlInput::SetFocused(bool focused) {
    m_focused = focused;
    // Regaining focus restores nothing: a key let go here counts as up until a fresh key-down,
    // since HandleEvent drops repeats.
    if (focused) return;
    m_buttons.ReleaseAll();
}

void SdlInput::Press(Vector2 at) {
    m_position = at;
    m_moved = true;
    // A press while one is already held moves the pointer but raises no second down edge.
    if (!m_held) {
        m_held = true;
        m_down = true;
    }
}

// With nothing held, as after a click that began on a bar, this updates the position and raises no
// up edge.
void SdlInput::Release(Vector2 at) {
    m_position = at;
    m_moved = true;
    if (m_held && m_down) {
        // Pressed and released between two frames (a quick click or tap): the game still sees it held
        // for one frame, as it would on a phone, and the release in the next.
        m_releaseNext = true;
    } else if (m_held) {
        m_held = false;
        m_up = true;
    }
}

// Returns false for an id already listed or a full table; the caller then ignores the finger, so
// it cannot become the primary one.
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
            // The last entry fills the gap, so the order of fingers changes. That is harmless
            // because the primary finger is remembered by id, not by index.
            m_fingers[i] = m_fingers[--m_fingerCount];
            return true;
        }
    // An unknown id belongs to a finger that was turned away on landing, for example on a bar, and
    // its lift must not release the pointer.
    return false;
}

void SdlInput::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN: {
        // SDL also sends touches as mouse events marked SDL_TOUCH_MOUSEID; taking them would
        // handle one tap twice. A real mouse is ignored while a finger owns the pointer.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || m_primaryIsTouch)
            break;
        const Vector2 at = ToGame(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        if (OnGame(at)) Press(at); // a press on a bar reaches nothing, not even as a drag's start
        break;
    }
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || m_primaryIsTouch)
            break;
        // A drag may end over a bar: the release still counts, outside every widget.
        Release(ToGame(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || m_primaryIsTouch) break;
        // Motion counts without a button held, so the pointer also follows a hovering mouse.
        m_position = ToGame(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        m_moved = true;
        break;
    case SDL_FINGERDOWN: {
        // With multi-touch off a second finger is ignored entirely, as on the phones.
        if (!m_multiTouch && m_fingerCount > 0) break;
        const Vector2 at = TouchToGame(e.tfinger.x, e.tfinger.y);
        if (!OnGame(at)) break; // a finger put down on a bar is not the game's
        if (!AddFinger(e.tfinger.fingerId)) break;
        // A finger that lands while the pointer is held is counted in m_fingerCount but does not
        // move or press anything.
        if (m_primaryFinger < 0 && !m_held) {
            m_primaryFinger = e.tfinger.fingerId;
            m_primaryIsTouch = true;
            Press(at);
        }
        break;
    }
    case SDL_FINGERMOTION:
        if (e.tfinger.fingerId == m_primaryFinger) m_position = TouchToGame(e.tfinger.x, e.tfinger.y);
        break;
    case SDL_FINGERUP:
        if (!RemoveFinger(e.tfinger.fingerId)) break;
        if (e.tfinger.fingerId == m_primaryFinger) {
            // Fingers still down do not inherit the pointer; the next one to land can claim it.
            m_primaryFinger = -1;
            m_primaryIsTouch = false;
            Release(TouchToGame(e.tfinger.x, e.tfinger.y));
        }
        break;
    case SDL_KEYDOWN: {
        // Without this, holding Escape would raise a new back press at each key repeat.
        if (e.key.repeat) break;
        const KeyCode k = MapKey(e.key.keysym.sym);
        if (k == KeyCode::Escape) m_back = true;
        if (k == KeyCode::F12) m_screenshot = true;
        if (k == KeyCode::COUNT) break;
        m_buttons.PressKey(k);
        break;
    }
    case SDL_KEYUP: {
        const KeyCode k = MapKey(e.key.keysym.sym);
        if (k != KeyCode::COUNT) m_buttons.ReleaseKey(k);
        break;
    }
    case SDL_CONTROLLERBUTTONDOWN: {
        const PadButton b = MapPad(e.cbutton.button);
        if (b == PadButton::B) m_back = true;
        if (b == PadButton::COUNT) break;
        m_buttons.PressPad(b);
        break;
    }
    case SDL_CONTROLLERBUTTONUP: {
        const PadButton b = MapPad(e.cbutton.button);
        if (b != PadButton::COUNT) m_buttons.ReleasePad(b);
        break;
    }
    case SDL_CONTROLLERAXISMOTION: {
        // The axis runs from -32768 to 32767, so full left divides to slightly below -1 and needs
        // the clamp.
        const float v = std::clamp(static_cast<float>(e.caxis.value) / 32767.f, -1.f, 1.f);
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) m_buttons.stick().x = v;
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
            m_buttons.stick().y = -v; // SDL counts down as positive
        break;
    }
    default:
        break;
    }
}

void SdlInput::Sample(InputState& state) {
    // The switch is read here and used by HandleEvent, so a change applies to fingers that land
    // after this sample.
    m_multiTouch = state.multiTouchEnabled;
    state.pointerDown = m_down;
    state.pointerUp = m_up;
    state.pointerHeld = m_held;
    state.pointerPosition = m_position;
    // Fingers that landed before the switch went off may still be listed, hence the cap at 1.
    state.touchCount = m_multiTouch ? m_fingerCount : std::min(m_fingerCount, 1);
    state.backDown = m_back;
    state.pointerMoved = m_moved;
    state.windowFocused = m_focused;
    m_buttons.Publish(state);
    state.screenshotDown = m_screenshot;
    // Edges last for one sample; m_held, the position and the focus carry on.
    m_down = m_up = m_back = m_moved = m_screenshot = false;
    // Completes a press and release that fell between two samples. This sample has already
    // reported down and held, so the up edge is set for the next one. It must come after the
    // clearing above, which would wipe it.
    if (m_releaseNext) {
        m_releaseNext = false;
        m_held = false;
        m_up = true;
        m_moved = true;
    }
}

} // namespace platform
