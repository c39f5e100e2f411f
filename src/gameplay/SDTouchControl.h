// A second pointer tracker of the head's kind that can report positions as world points 10 units in
// front of the main camera.
// Not reached by the game's flow (see docs/unreached.md); it would serve steering toward a touched point
// in the world instead of by sideways drags.
#pragma once
#include "platform/math/Math.h"

namespace Snake {

class SDTouchControl {
public:
    bool OnUpdate(); // once per frame; true in the frame of a release
    platform::Vector3 GetDir() const {
        return IsTouched() ? m_touchCurrPos - m_touchStartPos : platform::Vector3(0);
    }
    bool IsTouched() const { return m_fingerID != -1; }
    float GetTimeSinceTouch() const;
    platform::Vector3 GetStartPosWorld() const;
    platform::Vector3 GetCurrentPosWorld() const;
    void ResetMe();
    static platform::Vector3 GetMouseWorldPos(float dis);

    float m_touchTime = -1;
    int m_fingerID = -1; // -1: no touch, 0: touching
    platform::Vector3 m_touchStartPos{0};
    platform::Vector3 m_touchCurrPos{0};
    bool m_useWorldPos = false;

private:
    platform::Vector3 PointerPos() const;
    static platform::Vector3 ScreenToWorld(platform::Vector3 screen, float dis);
};

} // namespace Snake
