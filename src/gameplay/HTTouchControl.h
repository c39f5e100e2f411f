// Tracks the primary pointer for steering: where it was last frame and where it is now, in pixels.
#pragma once
#include "platform/math/Math.h"

namespace Snake {

class HTTouchControl {
public:
    enum class Touch { Invalid = -1, Pressed = 0, Left = 1, Right = 2 };

    bool OnUpdate(); // once per frame
    // Pointer movement in pixels since the previous frame while held (zero in the frame of the press).
    platform::Vector3 GetDir() const;
    bool IsTouched() const { return m_touched; }
    bool IsPressed() const { return m_touch == Touch::Pressed; }
    Touch GetTouch() const { return m_touch; }
    void SetTouch(bool isPress);
    float GetTimeSinceTouch() const;
    void ResetMe() {
        m_touch = Touch::Invalid;
        m_touched = false;
    }
    void ResetTouch() { m_touch = Touch::Invalid; }
    static platform::Vector3 GetMouseWorldPos(float dis);

    Touch m_touch = Touch::Invalid;
    float m_touchTime = -1;
    bool m_touched = false;
    bool m_swiped = false;
    platform::Vector3 m_touchStartPos{0};
    platform::Vector3 m_touchCurrPos{0};
};

} // namespace Snake
