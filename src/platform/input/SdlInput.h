// Input from SDL events: the mouse's left button or the first touch as the primary pointer, Escape (or
// the Android back key, or the pad's B) as the back key, the keys of KeyCode, and the first gamepad's
// buttons and left stick. Honours the multi-touch switch: when it is off, only the first
// finger counts. The host feeds every event in, then the engine samples once per frame. Positions are in
// the game's screen (the letterboxed rectangle of the window): a press on a bar reaches nothing.
#pragma once
#include <cstdint>

#include "platform/input/ButtonLatch.h"
#include "platform/input/Input.h"
#include "platform/render/PixelRect.h"

union SDL_Event;

namespace platform {

class SdlInput final : public InputSource {
public:
    void HandleEvent(const SDL_Event& e);
    void Sample(InputState& state) override;
    // Window size in screen coordinates, the drawable size in pixels (they differ on high-DPI screens) and
    // the game's rectangle in the drawable (Letterbox::Fit; empty: the whole drawable).
    void SetWindowSize(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight,
                       PixelRect game = {});

    bool held() const { return m_held; }
    // Focus lost: every held key and button is let go (their releases would go to another window).
    void SetFocused(bool focused);
    // The key of KeyCode for an SDL key code, or COUNT when the game does not read it.
    static KeyCode MapKey(int sdlKey);
    int fingerCount() const { return m_fingerCount; }

private:
    static constexpr int MAX_FINGERS = 10;
    // A window position (screen coordinates from the top-left) in the game's pixels from the bottom-left.
    Vector2 ToGame(float windowX, float windowY) const;
    // A touch position (0..1 of the window from the top-left) in the game's pixels.
    Vector2 TouchToGame(float x, float y) const;
    bool OnGame(Vector2 gamePoint) const;
    void Press(Vector2 at);
    void Release(Vector2 at);
    bool AddFinger(int64_t id);
    bool RemoveFinger(int64_t id);

    bool m_held = false, m_down = false, m_up = false, m_back = false, m_screenshot = false;
    bool m_releaseNext = false; // a release that came in the same frame as its press
    bool m_multiTouch = true;
    bool m_moved = false;
    bool m_focused = true;
    ButtonLatch m_buttons;
    Vector2 m_position{0};
    int64_t m_fingers[MAX_FINGERS] = {};
    int m_fingerCount = 0;
    int64_t m_primaryFinger = -1;
    bool m_primaryIsTouch = false;
    int m_windowW = 540, m_windowH = 960, m_pixelW = 540, m_pixelH = 960;
    PixelRect m_game{0, 0, 540, 960};
};

} // namespace platform
