// Numeric helpers: smooth steps, rate-limited steps toward a target, a 2D segment intersection, and the
// spring-like move and scale curves of the on-enable animations.
#pragma once
#include "platform/math/Math.h"

namespace Zuv {

// Stateless numeric helpers for animation code, which calls them with its own timer or current
// value and applies what comes back. The step functions return a change to add, while the smooth
// and scale functions return a factor to use directly.
struct Math {
    static constexpr float PIf = 3.1415927f;
    static constexpr float BUBBLOID_MOVE_H_IN_TIME = 2.0f;
    static constexpr float BUBBLOID_MOVE_H_OUT_TIME = 2.0f;
    static constexpr float EXITMOVEMENT_SCALE_FACTOR = 0.5f;
    static constexpr float EXITMOVEMENT_TIMER = 0.1f;
    static constexpr float EXITMOVEMENT_TIMER2 = 0.25f;
    static constexpr float BUBBLOID_SCALE_H_DOWN_FACTOR = 0.7f;
    static constexpr float BUBBLOID_SCALE_H_DOWN_FACTOR2 = 0.2f;
    static constexpr float BUBBLOID_SCALE_H_NORMAL_FACTOR = 1.0f;
    static constexpr float BUBBLOID_SCALE_H_TIMER_FACTOR = 2.0f;

    using Vector3 = platform::Vector3;
    using Color = platform::Color;

    static float SmoothStep(float t);
    static float SmoothStepFast(float t);
    static float SmoothIn(float t) { return SmoothStep(t); }
    // Mirrors SmoothIn: falls from 1 at t = 0 to 0 at t = 1.
    static float SmoothOut(float t) { return SmoothStep(1 - t); }
    // Weight of a timed window: 0 up to fStartIn, 1 between the two fades, and 0 again from
    // fStartOut + fOutDelta.
    static float SmoothInOutFactor(float fTime, float fStartIn, float fInDelta, float fStartOut, float fOutDelta);
    static float StepToDesiredValue(float fCurr, float fDesired, float fMaxStep);
    static Vector3 StepToDesiredVector3(Vector3 vCurr, Vector3 vDesired, float fMaxStep);
    static Color StepToDesiredColor(Color cCurr, Color cDesired, float fMaxStep);
    static float Random01();
    // dt is the current frame's duration (Time().deltaTime).
    static float MoveHandler(bool bIn, const Vector3& vOrgPos, const Vector3& vDisPos, Vector3& vOutPos,
                             float fSpeedFactor, float fTimer);
    // Runs between 1 and 0.7 and then wobbles around the end value; fSpeedFactor has no effect on
    // the result.
    static float ScaleHandler(bool bDown, float fSpeedFactor, float fTimer);
    static float ScaleHandler2(bool bZoomOut, float fSpeedFactor, float fTimer, float scaleAmp);
    // Works in x and y; the intersection's z stays 0, and the whole vector is zero when the result
    // is false.
    static bool LineSegmentsIntersection(Vector3 p1, Vector3 p2, Vector3 p3, Vector3 p4, Vector3& intersection);
};

} // namespace Zuv
