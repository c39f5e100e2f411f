// The pointer (mouse button 0 or the first touch), the back key, the keyboard, the first gamepad and the
// multi-touch switch, as sampled once at the start of each frame from an input source.
#pragma once
#include <bitset>
#include <cstdint>

#include "platform/math/Math.h"

namespace platform {

// The keys the game reads. Sources map their own key codes onto these; add a key here to read it.
enum class KeyCode : uint8_t {
    Left,
    Right,
    Up,
    Down,
    A,
    D,
    W,
    S,
    Return,
    Space,
    Escape,
    Tab,
    LeftShift,
    RightShift,
    LeftAlt,
    RightAlt,
    F11,
    F12,
    M,
    COUNT
};

// Buttons of a standard gamepad (south face button = A, east = B).
enum class PadButton : uint8_t { A, B, X, Y, Back, Start, DpadUp, DpadDown, DpadLeft, DpadRight, COUNT };

// What a full-screen overlay (an advert) reads while it covers the game: the pointer and the back key.
struct OverlayInput {
    bool pointerDown = false, pointerUp = false, pointerHeld = false;
    Vector2 pointerPosition{0};
    bool backDown = false;
};

struct InputState {
    bool pointerDown = false;   // pressed this frame
    bool pointerUp = false;     // released this frame
    bool pointerHeld = false;   // down now
    Vector2 pointerPosition{0}; // pixels from the bottom-left
    int touchCount = 0;
    bool backDown = false;       // Escape or the Android back key, this frame
    bool screenshotDown = false; // F12, this frame
    bool multiTouchEnabled = true;
    int screenWidth = 540;
    int screenHeight = 960;
    int screenBottomInset = 0; // pixels at the bottom covered by a banner

    std::bitset<static_cast<size_t>(KeyCode::COUNT)> keysHeld, keysDown; // down now / pressed this frame
    std::bitset<static_cast<size_t>(PadButton::COUNT)> padHeld, padDown;
    Vector2 padStick{0};         // the left stick, each axis in [-1, 1], +y up, no dead zone applied
    bool pointerMoved = false;   // the real pointer moved, pressed or released this frame
    bool steeringEnabled = true; // written by the game: false while keys and buttons serve the menus
    bool windowFocused = true;   // the window has the keyboard focus (always true headless)
    bool holdPresses = false;    // written by the game: while true (paused) no press reaches it (InputGate)
    bool heldPress = false;      // a press, key or button was held back this frame (it lifts the pause)
    // Written by a full-screen overlay while it is open: it takes every tap and key (InputGate), and
    // reads them in `overlay`; the game and its menus see none.
    bool overlayOpen = false;
    OverlayInput overlay;

    bool Key(KeyCode k) const { return keysHeld[static_cast<size_t>(k)]; }
    bool KeyDown(KeyCode k) const { return keysDown[static_cast<size_t>(k)]; }
    bool Pad(PadButton b) const { return padHeld[static_cast<size_t>(b)]; }
    bool PadDown(PadButton b) const { return padDown[static_cast<size_t>(b)]; }
    void SetKey(KeyCode k, bool held, bool down) {
        keysHeld[static_cast<size_t>(k)] = held;
        keysDown[static_cast<size_t>(k)] = down;
    }
    void SetPad(PadButton b, bool held, bool down) {
        padHeld[static_cast<size_t>(b)] = held;
        padDown[static_cast<size_t>(b)] = down;
    }
};

// Fills the state for the next frame. The SDL source and the scripted source implement this.
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual void Sample(InputState& state) = 0;
};

// Unity-style read access to the current engine's sampled state.
struct Input {
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static bool GetMouseButton(int button);
    static Vector3 mousePosition();
    static int touchCount();
    static bool GetBackKeyDown();
    static bool GetScreenshotKeyDown();
    static bool multiTouchEnabled();
    static void SetMultiTouchEnabled(bool on);
    static bool GetKey(KeyCode k);
    static bool GetKeyDown(KeyCode k);
    static bool GetPadButton(PadButton b);
    static bool GetPadButtonDown(PadButton b);
    static Vector2 padStick();
};

struct Screen {
    static int width();
    static int height();
    static void SetSize(int w, int h);
    // Pixels at the bottom of the screen that a banner covers; the 3D views draw above them.
    static int bottomInset();
    static void SetBottomInset(int px);
};

} // namespace platform
