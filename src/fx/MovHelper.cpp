/*
 * Computes easing curves as plain functions of progress k, with no state and no clamping, so
 * callers keep k within 0..1. H::Get picks the family, the family's Get passes itself to Pick, and
 * Pick chooses In, Out or InOut. Except for Sinusoidal, the InOut forms double k and join two
 * half-height curves at k = 0.5. Elastic and Back leave 0..1 on the way, so callers can't count on
 * results staying in that range.
 */
#include "fx/MovHelper.h"

#include <cmath>

namespace MovHelper {

namespace {

constexpr float PI = 3.1415927f;

// F must offer static In, Out and InOut. Invalid, and numbers cast from outside the enum, fall to
// the default, which keeps the motion linear.
template <class F> float Pick(MovType mType, float k) {
    switch (mType) {
    case MovType::In:
        return F::In(k);
    case MovType::Out:
        return F::Out(k);
    case MovType::InOut:
        return F::InOut(k);
    default:
        return k;
    }
}

} // namespace

using E = Easing;

float E::Quadratic::In(float k) {
    return k * k;
}
float E::Quadratic::Out(float k) {
    return k * (2 - k);
}
float E::Quadratic::InOut(float k) {
    // k is doubled inside the test, so the second half starts from 1..2: 0.25 becomes 0.5 and
    // gives 0.125, while 0.75 becomes 1.5, then 0.5, and gives 0.875.
    if ((k *= 2) < 1) return 0.5f * k * k;
    k -= 1;
    return -0.5f * (k * (k - 2) - 1);
}

float E::Cubic::In(float k) {
    return k * k * k;
}
float E::Cubic::Out(float k) {
    k -= 1;
    return k * k * k + 1;
}
float E::Cubic::InOut(float k) {
    if ((k *= 2) < 1) return 0.5f * k * k * k;
    k -= 2;
    return 0.5f * (k * k * k + 2);
}

float E::Quartic::In(float k) {
    return k * k * k * k;
}
float E::Quartic::Out(float k) {
    k -= 1;
    // An even power of the negative k is positive, so it is subtracted here, where the odd powers
    // of Cubic and Quintic are added.
    return 1 - k * k * k * k;
}
float E::Quartic::InOut(float k) {
    if ((k *= 2) < 1) return 0.5f * k * k * k * k;
    k -= 2;
    return -0.5f * (k * k * k * k - 2);
}

float E::Quintic::In(float k) {
    return k * k * k * k * k;
}
float E::Quintic::Out(float k) {
    k -= 1;
    return k * k * k * k * k + 1;
}
float E::Quintic::InOut(float k) {
    if ((k *= 2) < 1) return 0.5f * k * k * k * k * k;
    k -= 2;
    return 0.5f * (k * k * k * k * k + 2);
}

float E::Sinusoidal::In(float k) {
    return 1 - std::cos(k * PI / 2);
}
float E::Sinusoidal::Out(float k) {
    return std::sin(k * PI / 2);
}
float E::Sinusoidal::InOut(float k) {
    return 0.5f * (1 - std::cos(PI * k));
}

float E::Exponential::In(float k) {
    // The power alone would give 1/1024 at k = 0, so the start is pinned to exactly 0; Out pins
    // its end for the same reason.
    return k == 0 ? 0 : std::pow(1024.f, k - 1);
}
float E::Exponential::Out(float k) {
    return k == 1 ? 1 : 1 - std::pow(2.f, -10 * k);
}
float E::Exponential::InOut(float k) {
    if (k == 0) return 0;
    if (k == 1) return 1;
    if ((k *= 2) < 1) return 0.5f * std::pow(1024.f, k - 1);
    return 0.5f * (-std::pow(2.f, -10 * (k - 1)) + 2);
}

float E::Circular::In(float k) {
    // Needs k within -1..1, since the root of a negative number is NaN; 0.6 gives 1 - 0.8 = 0.2.
    return 1 - std::sqrt(1 - k * k);
}
float E::Circular::Out(float k) {
    k -= 1;
    return std::sqrt(1 - k * k);
}
float E::Circular::InOut(float k) {
    if ((k *= 2) < 1) return -0.5f * (std::sqrt(1 - k * k) - 1);
    k -= 2;
    return 0.5f * (std::sqrt(1 - k * k) + 1);
}

namespace {
constexpr float ELASTIC_A = 1, ELASTIC_P = 0.4f;
constexpr float ELASTIC_S = ELASTIC_P / 4; // amplitude 1: the phase shift is a quarter period
} // namespace

float E::Elastic::In(float k) {
    if (k == 0) return 0;
    if (k == 1) return 1;
    k -= 1;
    return -(ELASTIC_A * std::pow(2.f, 10 * k) * std::sin((k - ELASTIC_S) * (2 * PI) / ELASTIC_P));
}
float E::Elastic::Out(float k) {
    if (k == 0) return 0;
    if (k == 1) return 1;
    // A decaying sine around 1: at k = 0.2 the sine peaks and gives 1 + 0.25 = 1.25. At k = 1 the
    // formula would give about 1.001, hence the fixed ends.
    return ELASTIC_A * std::pow(2.f, -10 * k) * std::sin((k - ELASTIC_S) * (2 * PI) / ELASTIC_P) + 1;
}
float E::Elastic::InOut(float k) {
    if (k == 0) return 0;
    if (k == 1) return 1;
    if ((k *= 2) < 1) {
        k -= 1;
        return -0.5f * (ELASTIC_A * std::pow(2.f, 10 * k) * std::sin((k - ELASTIC_S) * (2 * PI) / ELASTIC_P));
    }
    k -= 1;
    return ELASTIC_A * std::pow(2.f, -10 * k) * std::sin((k - ELASTIC_S) * (2 * PI) / ELASTIC_P) * 0.5f + 1;
}

float E::Back::In(float k) {
    // Negative until k passes s / (s + 1), about 0.63, which pulls back before the move; 0.5 gives
    // about -0.088.
    return k * k * ((s + 1) * k - s);
}
float E::Back::Out(float k) {
    k -= 1;
    return k * k * ((s + 1) * k + s) + 1;
}
float E::Back::InOut(float k) {
    if ((k *= 2) < 1) return 0.5f * (k * k * ((s2 + 1) * k - s2));
    k -= 2;
    return 0.5f * (k * k * ((s2 + 1) * k + s2) + 2);
}

float E::Bounce::In(float k) {
    return 1 - Out(1 - k);
}
float E::Bounce::Out(float k) {
    // Four arcs of one parabola; 7.5625 is 2.75 squared, so the first reaches 1 at k = 1 / 2.75.
    // Each later arc is centred on its own low point, 0.75, 0.9375 or 0.984375, and meets its
    // neighbour at 1, so changing one constant breaks the joins.
    if (k < 1 / 2.75f) return 7.5625f * k * k;
    if (k < 2 / 2.75f) {
        k -= 1.5f / 2.75f;
        return 7.5625f * k * k + 0.75f;
    }
    if (k < 2.5f / 2.75f) {
        k -= 2.25f / 2.75f;
        return 7.5625f * k * k + 0.9375f;
    }
    k -= 2.625f / 2.75f;
    return 7.5625f * k * k + 0.984375f;
}
float E::Bounce::InOut(float k) {
    if (k < 0.5f) return In(k * 2) * 0.5f;
    return Out(k * 2 - 1) * 0.5f + 0.5f;
}

float E::Quadratic::Get(MovType m, float k) {
    return Pick<Quadratic>(m, k);
}
float E::Cubic::Get(MovType m, float k) {
    return Pick<Cubic>(m, k);
}
float E::Quartic::Get(MovType m, float k) {
    return Pick<Quartic>(m, k);
}
float E::Quintic::Get(MovType m, float k) {
    return Pick<Quintic>(m, k);
}
float E::Sinusoidal::Get(MovType m, float k) {
    return Pick<Sinusoidal>(m, k);
}
float E::Exponential::Get(MovType m, float k) {
    return Pick<Exponential>(m, k);
}
float E::Circular::Get(MovType m, float k) {
    return Pick<Circular>(m, k);
}
float E::Elastic::Get(MovType m, float k) {
    return Pick<Elastic>(m, k);
}
float E::Back::Get(MovType m, float k) {
    return Pick<Back>(m, k);
}
float E::Bounce::Get(MovType m, float k) {
    return Pick<Bounce>(m, k);
}

// A new family needs a case here, or its number silently gives linear motion.
float H::Get(Easing::EasingType easingType, MovType movType, float k) {
    using T = Easing::EasingType;
    switch (easingType) {
    case T::Quadratic:
        return E::Quadratic::Get(movType, k);
    case T::Cubic:
        return E::Cubic::Get(movType, k);
    case T::Quartic:
        return E::Quartic::Get(movType, k);
    case T::Quintic:
        return E::Quintic::Get(movType, k);
    case T::Sinusoidal:
        return E::Sinusoidal::Get(movType, k);
    case T::Exponential:
        return E::Exponential::Get(movType, k);
    case T::Circular:
        return E::Circular::Get(movType, k);
    case T::Elastic:
        return E::Elastic::Get(movType, k);
    case T::Back:
        return E::Back::Get(movType, k);
    case T::Bounce:
        return E::Bounce::Get(movType, k);
    default:
        return k; // Linear and unknown types
    }
}

} // namespace MovHelper
