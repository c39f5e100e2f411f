/*
 * Evaluates easing curves as pure functions: time is scaled by the duration, shaped, then mapped
 * to b plus a share of c. Many EaseOut forms shift time to run from -1 to 0, and many EaseInOut
 * forms join two half-height pieces where the scaled time is 1. Nothing clamps t, and d must not
 * be zero.
 */
#include "fx/ZuvTween.h"

#include <cmath>

namespace Zuv::Tween {

namespace {
constexpr float PI = 3.1415927f; // the single-precision constant of Elastic and Sine
constexpr float BACK_S = 1.70158f;
} // namespace

float Back::EaseIn(float t, float b, float c, float d) {
    t /= d;
    // Dips below b before rising: halfway the factor is 0.25 * (1.35079 - 1.70158), about -0.088.
    return c * t * t * ((BACK_S + 1) * t - BACK_S) + b;
}
float Back::EaseOut(float t, float b, float c, float d) {
    t = t / d - 1;
    return c * (t * t * ((BACK_S + 1) * t + BACK_S) + 1) + b;
}
float Back::EaseInOut(float t, float b, float c, float d) {
    // Each half is scaled by c / 2, so the larger factor, about 2.595, keeps the overshoot near a
    // tenth of c, as in EaseIn.
    const float s = BACK_S * 1.525f;
    if ((t /= d / 2) < 1) return c / 2 * (t * t * ((s + 1) * t - s)) + b;
    t -= 2;
    return c / 2 * (t * t * ((s + 1) * t + s) + 2) + b;
}

float Bounce::EaseOut(float t, float b, float c, float d) {
    // 7.5625 is 2.75 squared, so this first parabola reaches c exactly at 1 / 2.75, where the next
    // piece takes over.
    if ((t /= d) < 1 / 2.75f) return c * (7.5625f * t * t) + b;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return c * (7.5625f * t * t + 0.75f) + b;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return c * (7.5625f * t * t + 0.9375f) + b;
    }
    t -= 2.625f / 2.75f;
    return c * (7.5625f * t * t + 0.984375f) + b;
}
float Bounce::EaseIn(float t, float b, float c, float d) {
    // EaseOut run backwards and upside down; it gets 0 for b so that the start value is added only
    // once.
    return c - EaseOut(d - t, 0, c, d) + b;
}
float Bounce::EaseInOut(float t, float b, float c, float d) {
    if (t < d / 2) return EaseIn(t * 2, 0, c, d) * 0.5f + b;
    // At t = 0.75 d, EaseOut is asked for 0.5 d, and its result fills the upper half of the
    // change.
    return EaseOut(t * 2 - d, 0, c, d) * 0.5f + c * 0.5f + b;
}

float Circ::EaseIn(float t, float b, float c, float d) {
    t /= d;
    // Beyond d the root's argument turns negative and the result is NaN.
    return -c * (std::sqrt(1 - t * t) - 1) + b;
}
float Circ::EaseOut(float t, float b, float c, float d) {
    t = t / d - 1;
    return c * std::sqrt(1 - t * t) + b;
}
float Circ::EaseInOut(float t, float b, float c, float d) {
    if ((t /= d / 2) < 1) return -c / 2 * (std::sqrt(1 - t * t) - 1) + b;
    t -= 2;
    return c / 2 * (std::sqrt(1 - t * t) + 1) + b;
}

float Cubic::EaseIn(float t, float b, float c, float d) {
    t /= d;
    return c * t * t * t + b;
}
float Cubic::EaseOut(float t, float b, float c, float d) {
    t = t / d - 1;
    return c * (t * t * t + 1) + b;
}
float Cubic::EaseInOut(float t, float b, float c, float d) {
    if ((t /= d / 2) < 1) return c / 2 * t * t * t + b;
    t -= 2;
    return c / 2 * (t * t * t + 2) + b;
}

float Elastic::EaseIn(float t, float b, float c, float d) {
    // Without this return the decaying wave would leave a small offset from b, at most c / 1024.
    if (t == 0) return b;
    if ((t /= d) == 1) return b + c;
    // s is a quarter period, so the sine is -1 at shifted time 0 and the curve lands on b + c.
    const float p = d * 0.3f, a = c, s = p / 4;
    t -= 1;
    return -(a * std::pow(2.f, 10 * t) * std::sin((t * d - s) * (2 * PI) / p)) + b;
}
float Elastic::EaseOut(float t, float b, float c, float d) {
    if (t == 0) return b;
    if ((t /= d) == 1) return b + c;
    const float p = d * 0.3f, a = c, s = p / 4;
    return a * std::pow(2.f, -10 * t) * std::sin((t * d - s) * (2 * PI) / p) + c + b;
}
float Elastic::EaseInOut(float t, float b, float c, float d) {
    if (t == 0) return b;
    // Time now counts half durations, so the end is 2 rather than 1.
    if ((t /= d / 2) == 2) return b + c;
    const float p = d * (0.3f * 1.5f), a = c, s = p / 4;
    if (t < 1) {
        t -= 1;
        return -0.5f * (a * std::pow(2.f, 10 * t) * std::sin((t * d - s) * (2 * PI) / p)) + b;
    }
    t -= 1;
    return a * std::pow(2.f, -10 * t) * std::sin((t * d - s) * (2 * PI) / p) * 0.5f + c + b;
}

float Expo::EaseIn(float t, float b, float c, float d) {
    return t == 0 ? b : c * std::pow(2.f, 10 * (t / d - 1)) + b;
}
float Expo::EaseOut(float t, float b, float c, float d) {
    // Compares before dividing; the power alone would stop c / 1024 short of the end.
    return t == d ? b + c : c * (-std::pow(2.f, -10 * t / d) + 1) + b;
}
float Expo::EaseInOut(float t, float b, float c, float d) {
    if (t == 0) return b;
    if (t == d) return b + c;
    if ((t /= d / 2) < 1) return c / 2 * std::pow(2.f, 10 * (t - 1)) + b;
    t -= 1;
    return c / 2 * (-std::pow(2.f, -10 * t) + 2) + b;
}

float Quad::EaseIn(float t, float b, float c, float d) {
    t /= d;
    return c * t * t + b;
}
float Quad::EaseOut(float t, float b, float c, float d) {
    t /= d;
    // Equals c * (1 - (1 - t) * (1 - t)) + b, so halfway 0.75 of the change is done.
    return -c * t * (t - 2) + b;
}
float Quad::EaseInOut(float t, float b, float c, float d) {
    if ((t /= d / 2) < 1) return c / 2 * t * t + b;
    t -= 1;
    return -c / 2 * (t * (t - 2) - 1) + b;
}

float Quart::EaseIn(float t, float b, float c, float d) {
    t /= d;
    return c * t * t * t * t + b;
}
float Quart::EaseOut(float t, float b, float c, float d) {
    t = t / d - 1;
    // An even power loses the sign of t, hence the negated c: halfway, -(0.0625 - 1) gives 0.9375.
    return -c * (t * t * t * t - 1) + b;
}
float Quart::EaseInOut(float t, float b, float c, float d) {
    if ((t /= d / 2) < 1) return c / 2 * t * t * t * t + b;
    t -= 2;
    return -c / 2 * (t * t * t * t - 2) + b;
}

float Quint::EaseIn(float t, float b, float c, float d) {
    t /= d;
    return c * t * t * t * t * t + b;
}
float Quint::EaseOut(float t, float b, float c, float d) {
    t = t / d - 1;
    // The odd power stays negative here: halfway, -0.03125 + 1 gives 0.96875.
    return c * (t * t * t * t * t + 1) + b;
}
float Quint::EaseInOut(float t, float b, float c, float d) {
    if ((t /= d / 2) < 1) return c / 2 * t * t * t * t * t + b;
    t -= 2;
    return c / 2 * (t * t * t * t * t + 2) + b;
}

float Sine::EaseIn(float t, float b, float c, float d) {
    // The cosine falls from 1 to 0 over a quarter turn, so the added c is cancelled at the start
    // and left whole at the end.
    return -c * std::cos(t / d * (PI / 2)) + c + b;
}
float Sine::EaseOut(float t, float b, float c, float d) {
    return c * std::sin(t / d * (PI / 2)) + b;
}
float Sine::EaseInOut(float t, float b, float c, float d) {
    return -c / 2 * (std::cos(PI * t / d) - 1) + b;
}

} // namespace Zuv::Tween
