// An input source driven by code: tests and the built-in pilot press, drag and release frame by frame,
// as a finger would.
#pragma once
#include "platform/input/ButtonLatch.h"
#include "platform/input/Input.h"

namespace platform {

class ScriptedInput final : public InputSource {
public:
    void Press(Vector2 pos);
    void MoveTo(Vector2 pos);
    void MoveBy(Vector2 delta) { MoveTo(m_position + delta); }
    void Release();
    void PressBack() { m_back = true; }
    // Keys and gamepad buttons stay held until released; a press and release between two samples still
    // shows as held in that frame.
    void PressKey(KeyCode k);
    void ReleaseKey(KeyCode k);
    void PressPad(PadButton b);
    void ReleasePad(PadButton b);
    void SetStick(Vector2 stick) { m_buttons.stick() = stick; }
    void SetFocused(bool focused) { m_focused = focused; }
    bool keyHeld(KeyCode k) const { return m_buttons.keyHeld(k); }
    void PressScreenshotKey() { m_screenshot = true; }
    bool held() const { return m_held; }
    Vector2 position() const { return m_position; }

    void Sample(InputState& state) override;

private:
    Vector2 m_position{0};
    bool m_held = false;
    bool m_pressEdge = false;   // press requested since last sample
    bool m_releaseEdge = false; // release requested since last sample
    bool m_back = false;
    bool m_moved = false;
    ButtonLatch m_buttons;
    bool m_focused = true;
    bool m_screenshot = false;
};

} // namespace platform
