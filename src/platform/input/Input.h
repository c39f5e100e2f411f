// The pointer (mouse button 0 or the first touch), the back key and the multi-touch switch,
// as sampled once at the start of each frame from an input source.
#pragma once
#include "platform/math/Math.h"

namespace platform {

struct InputState {
    bool pointerDown = false;  // pressed this frame
    bool pointerUp = false;    // released this frame
    bool pointerHeld = false;  // down now
    Vector2 pointerPosition{0}; // pixels from the bottom-left
    int touchCount = 0;
    bool backDown = false;     // Escape or the Android back key, this frame
    bool screenshotDown = false; // F12, this frame
    bool multiTouchEnabled = true;
    int screenWidth = 540;
    int screenHeight = 960;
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
};

struct Screen {
    static int width();
    static int height();
    static void SetSize(int w, int h);
};

} // namespace platform
