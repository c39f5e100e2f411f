/*
 * Computes easing weights, limited steps toward a target, animation curves and a segment crossing.
 * The functions store nothing between calls: callers pass the elapsed time or current value and
 * apply the result themselves. The move and first scale curve also read the current frame's
 * duration, so their speed follows the frame length.
 */
#include "foundation/ZuvMath.h"

#include <cmath>
#include <limits>

#include "platform/core/Time.h"
#include "platform/math/Random.h"

namespace Zuv {

using platform::Mathf::Clamp;

float Math::SmoothStep(float t) {
    t = Clamp(t, 0.f, 1.f);
    return t * t * t * (t * (6 * t - 15) + 10);
}

float Math::SmoothStepFast(float t) {
    t = Clamp(t, 0.f, 1.f);
    return t * t * (3 - 2 * t);
}

float Math::SmoothInOutFactor(float fTime, float fStartIn, float fInDelta, float fStartOut, float fOutDelta) {
    // These bounds also cover zero-length fades: with fInDelta or fOutDelta at 0, the divisions
    // below are not reached.
    if (fTime <= fStartIn || fTime >= fStartOut + fOutDelta) return 0;
    float a = fTime <= fStartIn + fInDelta ? SmoothStep((fTime - fStartIn) / fInDelta) : 1.f;
    // Multiplied rather than assigned, so overlapping fades combine. With in 1+2 and out 5+2, time
    // 2 gives 0.5, time 4 gives 1 and time 6 gives 0.5.
    if (fTime >= fStartOut) a *= SmoothStep(1 - (fTime - fStartOut) / fOutDelta);
    return a;
}

// Returns the change to add, not the new value: from 2 to 10 with a maximum of 3 it gives 3, from
// 9 to 10 it gives 1.
float Math::StepToDesiredValue(float fCurr, float fDesired, float fMaxStep) {
    float d = fDesired - fCurr;
    if (d < -fMaxStep) return -fMaxStep;
    if (d > fMaxStep) return fMaxStep;
    return d;
}

Math::Vector3 Math::StepToDesiredVector3(Vector3 vCurr, Vector3 vDesired, float fMaxStep) {
    Vector3 d = vDesired - vCurr;
    float m = glm::length(d);
    // Equal points have no direction, and dividing by their zero distance would give NaN.
    if (m <= std::numeric_limits<float>::denorm_min()) return Vector3(0);
    return d / m * std::min(fMaxStep, m);
}

Math::Color Math::StepToDesiredColor(Color cCurr, Color cDesired, float fMaxStep) {
    Color d = cDesired - cCurr;
    float m = std::sqrt(d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a);
    if (m < std::numeric_limits<float>::denorm_min()) return Color(0, 0, 0, 0);
    if (m > fMaxStep) return d * (fMaxStep / m);
    return d;
}

float Math::Random01() { return platform::Random::value(); }

float Math::MoveHandler(bool bIn, const Vector3& vOrgPos, const Vector3& vDisPos, Vector3& vOutPos,
                        float fSpeedFactor, float fTimer) {
    if (fTimer < 0) {
        vOutPos = vOrgPos;
        return bIn ? 0.f : 1.f;
    }
    float dist = glm::length(vOrgPos - vDisPos);
    if (dist < 0.01f) {
        vOutPos = vDisPos;
        return 1;
    }
    const float dt = platform::Time().deltaTime;
    Vector3 dir = (vDisPos - vOrgPos) / dist;
    // At a frame of 0.02 s and factor 1 this is 5 times the distance per second, so arrival takes
    // 0.2 s.
    float speed = dist * (0.1f / dt) * fSpeedFactor;
    if (bIn) {
        float tArrive = dist / speed;
        if (fTimer <= tArrive) {
            vOutPos = vOrgPos + dir * fTimer * speed;
        } else {
            // k falls from 2 to 0 in two thirds of a second after arrival. The sine is 0 at k = 2,
            // so the swing around the target joins the straight flight without a jump.
            float k = std::max((fTimer - tArrive) * -20.f * 0.15f + 2.f, 0.f);
            vOutPos = vDisPos + dir * (k * 0.1f * 0.5f * std::sin((1 - 0.5f * k) * PIf * 3.5f)) * dist;
        }
        return glm::length(vOrgPos - vOutPos) / dist;
    }
    // Before 0.1 s the clamp is negative, so the object first backs away from the target; from 0.2
    // s on it moves forward at full weight.
    vOutPos = vOrgPos + dir * speed * fTimer * Clamp((fTimer - 0.1f) / 0.1f, -1.f, 1.f) * fSpeedFactor;
    // Leaving returns the share of the distance still ahead, and -1 once the target is reached or
    // passed.
    if (glm::dot(platform::Normalized(vDisPos - vOutPos), dir) > 0) return glm::length(vDisPos - vOutPos) / dist;
    vOutPos = vDisPos;
    return -1;
}

float Math::ScaleHandler(bool bDown, float /*fSpeedFactor*/, float fTimer) {
    const float dt = platform::Time().deltaTime;
    float v = 0.14142126f / dt;
    // The 0.3 change in scale takes about 2.1 frames at a steady frame rate, whatever that rate
    // is.
    float tIn = 0.3f / v;
    if (bDown) {
        if (fTimer <= tIn) return 1 - v * fTimer;
        float k = std::max((fTimer - tIn) * -20.f * 0.15f + 2.f, 0.f);
        return 0.7f * (1 - 0.1f * k * std::sin((1 - 0.5f * k) * PIf * 5.5f));
    }
    if (fTimer <= tIn) return 0.7f + v * fTimer;
    float k = std::max(std::max(fTimer - tIn, 0.f) * -20.f * 0.15f + 2.f, 0.f);
    return 1 + 0.1f * k * std::sin((1 - 0.5f * k) * PIf * 5.5f);
}

float Math::ScaleHandler2(bool bZoomOut, float /*fSpeedFactor*/, float fTimer, float scaleAmp) {
    // k fades from 1 to 0 in a third of a second. At time 0 the sine is about 0.707, so an
    // amplitude of 0.2 starts at 1.14, or at 0.86 when zooming out.
    float k = std::max(fTimer * -20.f * 0.15f + 1.f, 0.f);
    float w = std::sin((1 - 0.5f * k) * PIf * 5.5f);
    if (!bZoomOut) return 1 + k * scaleAmp * w;
    return fTimer < 0 ? 0.f : 1 - k * scaleAmp * w;
}

bool Math::LineSegmentsIntersection(Vector3 p1, Vector3 p2, Vector3 p3, Vector3 p4, Vector3& intersection) {
    intersection = Vector3(0);
    float dx = p2.x - p1.x, dy = p2.y - p1.y;
    float ex = p4.x - p3.x, ey = p4.y - p3.y;
    float den = dx * ey - dy * ex;
    // Parallel segments count as not crossing, even when they overlap.
    if (den == 0) return false;
    float wx = p3.x - p1.x, wy = p3.y - p1.y;
    float u = (dy * wx - dx * wy) / den;
    if (u > 1 || u < 0) return false;
    // t runs along p1-p2 and u along p3-p4, ends included. For (0,0)-(4,0) and (1,-1)-(1,1), den
    // is 8, u is 0.5 and t is 0.25, giving (1,0).
    float t = (wx * ey - wy * ex) / den;
    if (t < 0 || t > 1) return false;
    intersection.x = p1.x + dx * t;
    intersection.y = p1.y + dy * t;
    return true;
}

} // namespace Zuv
