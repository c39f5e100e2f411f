// The game's conventions over GLM: degrees at the API, left-handed axes (+z forward),
// Euler angles applied about z, then x, then y (q = qy * qx * qz), read back in [0, 360).
#pragma once
#include <algorithm>
#include <cmath>
#include <limits>

#define GLM_FORCE_SILENT_WARNINGS
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

// Components are not clamped, so sums may exceed 1. The operators include alpha: multiplying by
// 0.5 halves the opacity too.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    // Reads the bytes as red, green, blue, alpha from the top: 0xFF800040 gives 1, 0.502, 0 and
    // 0.251. Alpha is required: 0xFF8000 would be read as red 0, green 1, blue 0.502, alpha 0.
    static Color FromHex(unsigned rgba) {
        return {((rgba >> 24) & 255) / 255.f, ((rgba >> 16) & 255) / 255.f, ((rgba >> 8) & 255) / 255.f,
                (rgba & 255) / 255.f};
    }
    Vector4 ToVec4() const { return {r, g, b, a}; }
    friend Color operator+(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
    friend Color operator-(Color x, Color y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
    friend Color operator*(Color x, float k) { return {x.r * k, x.g * k, x.b * k, x.a * k}; }
    friend Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
    // Exact comparison, so colours that differ by rounding are unequal.
    friend bool operator==(Color x, Color y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; }
};

namespace Mathf {
inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.f;
inline constexpr float Rad2Deg = 180.f / PI;
// The smallest positive float, not a rounding tolerance: adding it to 1 leaves 1. Approximately is
// the one to use for near equality.
inline constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
inline constexpr float Infinity = std::numeric_limits<float>::infinity();

// NaN fails both comparisons and is returned as it came.
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
// Goes past the ends: from 0 to 10 at t = 1.5 this gives 15, where Lerp gives 10.
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Also works for a falling range: from 10 to 0, the value 2.5 gives 0.75. An empty range gives 0
// instead of dividing by zero.
inline float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.f; }
inline float MoveTowards(float cur, float target, float maxDelta) {
    // Returns the target itself, so repeated calls arrive exactly and do not swing around it.
    if (std::fabs(target - cur) <= maxDelta) return target;
    return cur + (target > cur ? maxDelta : -maxDelta);
}
// Shortest signed difference between two angles in degrees, in (-180, 180].
inline float DeltaAngle(float current, float target) {
    // From 350 to 10 the raw difference is -340, which becomes 20; from 10 to 350 it is 340, which
    // becomes -20.
    float d = std::fmod(target - current, 360.f);
    if (d < 0) d += 360.f;
    if (d > 180.f) d -= 360.f;
    return d;
}
// floor makes negative input wrap upward: -1 with length 5 gives 4. The length must be positive.
// The clamp absorbs rounding, so the result may equal the length itself.
inline float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.f, length); }
// Rises to the length and falls back: 7 with length 5 gives 5 - |7 - 5| = 3.
inline float PingPong(float t, float length) {
    t = Repeat(t, length * 2.f);
    return length - std::fabs(t - length);
}
// Zero counts as positive, so the result is not 0 for a zero input.
inline float Sign(float v) { return v >= 0 ? 1.f : -1.f; }
inline bool Approximately(float a, float b) {
    // The tolerance is a millionth of the larger value but at least 0.000008: 1000 and 1000.0005
    // match, 0 and 0.00001 do not.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f * 8);
}

// Critically damped smoothing toward a target; `velocity` carries over between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime);
// Without a speed limit: forwards to the version above with Infinity.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);
Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float maxSpeed,
                   float deltaTime);
Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float deltaTime);
} // namespace Mathf

// Rotations.
Quaternion Euler(float x, float y, float z);
inline Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
Vector3 ToEuler(const Quaternion& q); // degrees, each in [0, 360)
Quaternion AngleAxis(float degrees, Vector3 axis);
// Rotation that maps +z to `forward` and +y as close to `up` as possible.
Quaternion LookRotation(Vector3 forward, Vector3 up = {0, 1, 0});
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
// Turns by at most maxDegrees and stops at `to`.
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
float Angle(const Quaternion& a, const Quaternion& b);   // degrees
float Angle(Vector3 from, Vector3 to);                   // unsigned, degrees
float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);

// Vectors.
inline Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
inline Color Lerp(Color a, Color b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
Vector3 MoveTowards(Vector3 cur, Vector3 target, float maxDelta);
// Spherical interpolation of two vectors from the origin: direction and length both blend.
Vector3 Slerp(Vector3 a, Vector3 b, float t);
inline float Magnitude(Vector3 v) { return glm::length(v); }
// A vector no longer than 0.00001 gives zero instead of a unit vector, so callers must allow for
// that; LookRotation tests for it.
inline Vector3 Normalized(Vector3 v) {
    float m = glm::length(v);
    return m > 1e-5f ? v / m : Vector3(0);
}
// Dividing by the squared length means n need not be a unit vector: (1, 1, 0) with n = (0, 2, 0)
// gives (1, 0, 0). A near-zero n defines no plane, and v is returned unchanged.
inline Vector3 ProjectOnPlane(Vector3 v, Vector3 n) {
    float m2 = glm::dot(n, n);
    return m2 < 1e-12f ? v : v - n * (glm::dot(v, n) / m2);
}
// Scales the whole vector to keep its direction: (3, 4, 0) limited to 2.5 gives (1.5, 2, 0). An
// infinite limit changes nothing, which SmoothDamp relies on when called without a maximum speed.
inline Vector3 ClampMagnitude(Vector3 v, float maxLength) {
    float m = glm::length(v);
    return m > maxLength && m > 0 ? v * (maxLength / m) : v;
}

} // namespace platform
