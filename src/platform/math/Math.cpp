/*
 * Implements smoothing, rotation and vector helpers over GLM. Degrees are converted to radians and
 * back around the trigonometry. Euler builds on AngleAxis, ToEuler reverses it, and RotateTowards
 * relies on Angle to choose its step. No state is kept between calls: SmoothDamp's velocity is
 * owned by the caller and must be passed back in each time.
 */
#include "platform/math/Math.h"

#include <cmath>

namespace platform {

namespace Mathf {
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
    // Keeps the division below finite when the smoothing time is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.f / smoothTime;
    float x = omega * deltaTime;
    float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTarget = target;
    float maxChange = maxSpeed * smoothTime;
    // Limiting the distance treated as remaining limits the speed; an infinite maxSpeed leaves it
    // unchanged.
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float result = target + (change + temp) * e;
    // True when the result has passed the target. Going from 0 to 10 with a result of 10.2, both
    // sides are true, so 10 is returned, and the velocity is zeroed so that it cannot carry past
    // the target on the next call.
    if ((originalTarget - current > 0.f) == (result > originalTarget)) {
        result = originalTarget;
        velocity = 0.f;
    }
    return result;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    return SmoothDamp(current, target, velocity, smoothTime, Infinity, deltaTime);
}

Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float maxSpeed,
                   float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.f / smoothTime;
    float x = omega * deltaTime;
    float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector3 change = current - target;
    Vector3 originalTarget = target;
    // The offset is shortened as a whole, not per component, so the direction of travel is kept.
    change = ClampMagnitude(change, maxSpeed * smoothTime);
    target = current - change;
    Vector3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    Vector3 result = target + (change + temp) * e;
    // A positive dot product means the result lies beyond the target along the direction of
    // travel.
    if (glm::dot(originalTarget - current, result - originalTarget) > 0.f) {
        result = originalTarget;
        velocity = Vector3(0);
    }
    return result;
}

Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float deltaTime) {
    return SmoothDamp(current, target, velocity, smoothTime, Infinity, deltaTime);
}
} // namespace Mathf

Quaternion AngleAxis(float degrees, Vector3 axis) {
    return glm::angleAxis(degrees * Mathf::Deg2Rad, Normalized(axis));
}

Quaternion Euler(float x, float y, float z) {
    return AngleAxis(y, {0, 1, 0}) * AngleAxis(x, {1, 0, 0}) * AngleAxis(z, {0, 0, 1});
}

// Brings degrees into [0, 360): -90 becomes 270 and 725 becomes 5.
static float WrapDegrees(float d) {
    d = std::fmod(d, 360.f);
    if (d < 0) d += 360.f;
    if (d >= 360.f) d -= 360.f; // fmod of a tiny negative can round up to 360
    return d;
}

Vector3 ToEuler(const Quaternion& q) {
    // R = Ry * Rx * Rz: m[1][2] = -sin x, m[0][2] = sin y cos x, m[2][2] = cos y cos x,
    // m[1][0] = cos x sin z, m[1][1] = cos x cos z (row, column).
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // GLM indexes by column first; this lets the formulas be written as row, column.
    auto at = [&](int row, int col) { return m[col][row]; };
    float sx = -at(1, 2);
    float x, y, z;
    if (std::fabs(sx) < 0.99999f) {
        x = std::asin(Mathf::Clamp(sx, -1.f, 1.f));
        y = std::atan2(at(0, 2), at(2, 2));
        z = std::atan2(at(1, 0), at(1, 1));
    } else { // gimbal lock: fold z into y
        x = sx > 0 ? Mathf::PI / 2 : -Mathf::PI / 2;
        // With z taken as 0, m[2][0] is -sin y and m[0][0] is cos y, whereas the entries used in
        // the other branch vanish along with cos x.
        y = std::atan2(-at(2, 0), at(0, 0));
        z = 0;
    }
    return {WrapDegrees(x * Mathf::Rad2Deg), WrapDegrees(y * Mathf::Rad2Deg), WrapDegrees(z * Mathf::Rad2Deg)};
}

Quaternion LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = Normalized(forward);
    // No direction to look in gives the identity rotation.
    if (glm::length(f) < 1e-6f) return Quaternion(1, 0, 0, 0);
    Vector3 r = glm::cross(up, f);
    // The cross product vanishes when up is parallel to forward, so another reference is used:
    // forward (0, 1, 0) with the default up gives r = (0, 0, 1).
    if (glm::length(r) < 1e-6f) r = glm::cross(Vector3(0, 0, 1) == f ? Vector3(0, 1, 0) : Vector3(1, 0, 0), f);
    // Left-handed basis: right = up x forward, up' = forward x right.
    r = glm::normalize(r);
    Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f); // columns: where x, y, z go
    return glm::normalize(glm::quat_cast(m));
}

Vector3 Slerp(Vector3 a, Vector3 b, float t) {
    t = Mathf::Clamp01(t);
    const float la = glm::length(a), lb = glm::length(b);
    // A vector of almost no length has no direction to turn, so the blend is a straight line.
    if (la < 1e-6f || lb < 1e-6f) return Lerp(a, b, t);
    const Vector3 na = a / la, nb = b / lb;
    const float cosA = Mathf::Clamp(glm::dot(na, nb), -1.f, 1.f);
    if (cosA > 0.9995f) return Lerp(a, b, t);
    Vector3 ortho = nb - na * cosA;
    // Opposite vectors leave no perpendicular part, so the turn goes through an arbitrary one,
    // built from an axis that is not close to na.
    if (glm::length(ortho) < 1e-6f)
        ortho = glm::cross(na, std::fabs(na.x) < 0.9f ? Vector3(1, 0, 0) : Vector3(0, 1, 0));
    ortho = glm::normalize(ortho);
    const float theta = std::acos(cosA) * t;
    // Rotates within the plane of both vectors and blends the length separately: (1, 0, 0) to (0,
    // 3, 0) at t = 0.5 gives 45 degrees and length 2, about (1.41, 1.41, 0).
    return (na * std::cos(theta) + ortho * std::sin(theta)) * (la + (lb - la) * t);
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return glm::normalize(glm::slerp(a, b, Mathf::Clamp01(t)));
}

float Angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped.
    float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    // The threshold makes differences below roughly 0.16 degrees read as exactly 0, on which
    // RotateTowards snaps to its goal.
    return d > 0.999999f ? 0.f : 2.f * std::acos(std::min(d, 1.f)) * Mathf::Rad2Deg;
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.f) return to;
    // The step as a fraction of the whole: 30 degrees allowed out of 90 gives t = 1/3.
    return glm::normalize(glm::slerp(from, to, std::min(1.f, maxDegrees / angle)));
}

float Angle(Vector3 from, Vector3 to) {
    float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < 1e-15f) return 0.f;
    // Rounding can push the cosine just past 1, where acos returns NaN.
    return std::acos(Mathf::Clamp(glm::dot(from, to) / denom, -1.f, 1.f)) * Mathf::Rad2Deg;
}

float SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    float a = Angle(from, to);
    // Positive when the cross product does not point against the axis: from +z to +x about +y is
    // +90.
    return glm::dot(axis, glm::cross(from, to)) < 0 ? -a : a;
}

Vector3 MoveTowards(Vector3 cur, Vector3 target, float maxDelta) {
    Vector3 d = target - cur;
    float m = glm::length(d);
    // The zero test matters when maxDelta is negative, since the division below would otherwise be
    // 0 / 0.
    if (m <= maxDelta || m == 0.f) return target;
    return cur + d / m * maxDelta;
}

} // namespace platform
