// Both easing libraries against the closed forms of each curve, at the ends and three inner points.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "fx/MovHelper.h"
#include "fx/ZuvTween.h"

namespace {

using Curve = std::function<double(double)>; // normalised: 0 -> 0, 1 -> 1
// Computes each easing curve in double precision from its formula and compares two float libraries
// with it. Families builds the expected in, out and in-out curves, taking as parameters the
// constants in which the libraries differ, and the two lookup functions return the matching
// library functions for the same type number. The tests then walk type, direction and sample
// point, for one library on the range 0 to 1 and for the other with a begin value, a change and a
// duration.
const double PI = 3.14159265358979323846;
constexpr double SAMPLES[] = {0, 0.25, 0.5, 0.75, 1};

// x < 1/2 runs the in-curve on 2x, the rest the out-curve on 2x - 1, each over half the range.
Curve InOutOf(Curve in, Curve out) {
    // The curves are captured by value because the returned function outlives the parameters. For
    // the quadratic, x = 0.25 gives in(0.5) / 2 = 0.125.
    return [in, out](double x) { return x < 0.5 ? in(2 * x) / 2 : 0.5 + out(2 * x - 1) / 2; };
}
// Turns a curve half a turn about (0.5, 0.5), so an in-curve becomes its out-curve and the other
// way round. The quadratic at 0.25 gives 1 - 0.75 * 0.75 = 0.4375.
Curve Mirror(Curve in) {
    return [in](double x) { return 1 - in(1 - x); };
}

// Four parabolas of equal steepness that meet at height 1, where x is 1/d, 2/d and 2.5/d; the
// added constants are the low points of the later three. At x = 0.5 the second applies: 7.5625 *
// (0.5 - 1.5 / 2.75)^2 + 0.75 = 0.765625.
double BounceOut(double x) {
    const double n = 7.5625, d = 2.75;
    if (x < 1 / d) return n * x * x;
    if (x < 2 / d) return n * std::pow(x - 1.5 / d, 2) + 0.75;
    if (x < 2.5 / d) return n * std::pow(x - 2.25 / d, 2) + 0.9375;
    return n * std::pow(x - 2.625 / d, 2) + 0.984375;
}

// A decaying sine of period p whose phase puts a zero crossing at the end of the curve.
Curve ElasticIn(double p) {
    return [p](double x) {
        // The ends are pinned because the decay never reaches zero: with p = 0.4 the formula gives
        // -1/1024 at x = 0, far outside the test's tolerance.
        if (x == 0 || x == 1) return x;
        return -std::exp2(10 * (x - 1)) * std::sin(2 * PI * (x - 1 - p / 4) / p);
    };
}
// The same curve as Mirror(ElasticIn(p)), written out directly. Here x = 1 needs the pin, since
// with p = 0.4 the formula would end at 1 + 1/1024.
Curve ElasticOut(double p) {
    return [p](double x) {
        if (x == 0 || x == 1) return x;
        return std::exp2(-10 * x) * std::sin(2 * PI * (x - p / 4) / p) + 1;
    };
}
// Dips below zero while x < s / (s + 1), and still ends at 1 because the coefficients differ by
// one. With s = 1.70158 the value at 0.5 is about -0.0877.
Curve BackIn(double s) {
    return [s](double x) { return (s + 1) * x * x * x - s * x * x; };
}

// One curve type with its three expected shapes; the name serves only the failure messages.
struct Family {
    std::string name;
    MovHelper::Easing::EasingType type;
    Curve in, out, inOut;
};

// The in-out elastic period and the in-out overshoot are separate parameters because they can
// differ from those of the one-way curves. The plain Back curves use 1.70158 for both libraries.
std::vector<Family> Families(double elasticPeriod, double elasticInOutPeriod, double backInOut) {
    using T = MovHelper::Easing::EasingType;
    auto power = [](int n) { return Curve([n](double x) { return std::pow(x, n); }); };
    auto pair = [](Curve in) { return std::pair{in, Mirror(in)}; };
    std::vector<Family> out;
    auto poly = [&](const char* name, T t, int n) {
        auto [in, o] = pair(power(n));
        out.push_back({name, t, in, o, InOutOf(in, o)});
    };
    poly("Quadratic", T::Quadratic, 2);
    poly("Cubic", T::Cubic, 3);
    poly("Quartic", T::Quartic, 4);
    poly("Quintic", T::Quintic, 5);
    // The in-out form is the usual join written as one cosine; both halves reduce to (1 - cos(PI *
    // x)) / 2.
    out.push_back({"Sinusoidal", T::Sinusoidal, [](double x) { return 1 - std::cos(PI * x / 2); },
                   [](double x) { return std::sin(PI * x / 2); },
                   [](double x) { return (1 - std::cos(PI * x)) / 2; }});
    // Without the special case the curve would start at 2^-10 instead of 0; the out-curve has the
    // same gap at x = 1.
    Curve expoIn = [](double x) { return x == 0 ? 0 : std::exp2(10 * x - 10); };
    Curve expoOut = [](double x) { return x == 1 ? 1 : 1 - std::exp2(-10 * x); };
    out.push_back({"Exponential", T::Exponential, expoIn, expoOut,
                   [=](double x) { return x == 0 || x == 1 ? x : InOutOf(expoIn, expoOut)(x); }});
    Curve circIn = [](double x) { return 1 - std::sqrt(1 - x * x); };
    out.push_back({"Circular", T::Circular, circIn, Mirror(circIn), InOutOf(circIn, Mirror(circIn))});
    // The periods are captured by value, since the list is used after this function has returned.
    out.push_back({"Elastic", T::Elastic, ElasticIn(elasticPeriod), ElasticOut(elasticPeriod), [=](double x) {
                       return x == 0 || x == 1
                                  ? x
                                  : InOutOf(ElasticIn(elasticInOutPeriod), ElasticOut(elasticInOutPeriod))(x);
                   }});
    out.push_back({"Back", T::Back, BackIn(1.70158), Mirror(BackIn(1.70158)),
                   InOutOf(BackIn(backInOut), Mirror(BackIn(backInOut)))});
    // Bounce is defined by its out-curve, so here the mirror produces the in-curve.
    Curve bounceIn = Mirror(BounceOut);
    out.push_back({"Bounce", T::Bounce, bounceIn, BounceOut, InOutOf(bounceIn, BounceOut)});
    return out;
}

using EaseFn = float (*)(float);
struct Normalised {
    EaseFn in, out, inOut;
};

// Each type that Families lists needs a case here and in TweenFns: the default returns null
// pointers, which the tests would call.
Normalised MovHelperFns(MovHelper::Easing::EasingType t) {
    using namespace MovHelper;
    using T = Easing::EasingType;
    switch (t) {
    case T::Quadratic:
        return {Easing::Quadratic::In, Easing::Quadratic::Out, Easing::Quadratic::InOut};
    case T::Cubic:
        return {Easing::Cubic::In, Easing::Cubic::Out, Easing::Cubic::InOut};
    case T::Quartic:
        return {Easing::Quartic::In, Easing::Quartic::Out, Easing::Quartic::InOut};
    case T::Quintic:
        return {Easing::Quintic::In, Easing::Quintic::Out, Easing::Quintic::InOut};
    case T::Sinusoidal:
        return {Easing::Sinusoidal::In, Easing::Sinusoidal::Out, Easing::Sinusoidal::InOut};
    case T::Exponential:
        return {Easing::Exponential::In, Easing::Exponential::Out, Easing::Exponential::InOut};
    case T::Circular:
        return {Easing::Circular::In, Easing::Circular::Out, Easing::Circular::InOut};
    case T::Elastic:
        return {Easing::Elastic::In, Easing::Elastic::Out, Easing::Elastic::InOut};
    case T::Back:
        return {Easing::Back::In, Easing::Back::Out, Easing::Back::InOut};
    case T::Bounce:
        return {Easing::Bounce::In, Easing::Bounce::Out, Easing::Bounce::InOut};
    default:
        return {};
    }
}

using TweenFn = float (*)(float, float, float, float);
// The arguments are, in order, elapsed time, begin value, total change and duration.
struct Tweens {
    TweenFn in, out, inOut;
};

Tweens TweenFns(MovHelper::Easing::EasingType t) {
    using namespace Zuv::Tween;
    using T = MovHelper::Easing::EasingType;
    switch (t) {
    case T::Quadratic:
        return {Quad::EaseIn, Quad::EaseOut, Quad::EaseInOut};
    case T::Cubic:
        return {Cubic::EaseIn, Cubic::EaseOut, Cubic::EaseInOut};
    case T::Quartic:
        return {Quart::EaseIn, Quart::EaseOut, Quart::EaseInOut};
    case T::Quintic:
        return {Quint::EaseIn, Quint::EaseOut, Quint::EaseInOut};
    case T::Sinusoidal:
        return {Sine::EaseIn, Sine::EaseOut, Sine::EaseInOut};
    case T::Exponential:
        return {Expo::EaseIn, Expo::EaseOut, Expo::EaseInOut};
    case T::Circular:
        return {Circ::EaseIn, Circ::EaseOut, Circ::EaseInOut};
    case T::Elastic:
        return {Elastic::EaseIn, Elastic::EaseOut, Elastic::EaseInOut};
    case T::Back:
        return {Back::EaseIn, Back::EaseOut, Back::EaseInOut};
    case T::Bounce:
        return {Bounce::EaseIn, Bounce::EaseOut, Bounce::EaseInOut};
    default:
        return {};
    }
}

} // namespace

TEST(Easing, NormalisedCurvesMatchTheirClosedForms) {
    using MovHelper::MovType;
    // Here all elastic curves share the period 0.4; the in-out Back curve uses the overshoot
    // 1.70158 * 1.525, about 2.595.
    for (const Family& f : Families(0.4, 0.4, 1.70158 * 1.525)) {
        const Normalised fn = MovHelperFns(f.type);
        const struct {
            const char* dir;
            MovType m;
            EaseFn got;
            const Curve& want;
        } dirs[] = {{"In", MovType::In, fn.in, f.in},
                    {"Out", MovType::Out, fn.out, f.out},
                    {"InOut", MovType::InOut, fn.inOut, f.inOut}};
        for (const auto& d : dirs)
            for (double x : SAMPLES) {
                const float k = static_cast<float>(x);
                // The tolerance covers float rounding against the double formula. The dispatcher
                // check below is exact, because both sides should run the same float code.
                EXPECT_NEAR(d.got(k), d.want(x), 2e-5) << f.name << "." << d.dir << "(" << x << ")";
                // The dispatcher picks the same curve by number.
                EXPECT_EQ(MovHelper::H::Get(static_cast<int>(f.type), static_cast<int>(d.m), k), d.got(k))
                    << f.name << " " << d.dir;
            }
    }
}

TEST(Easing, DispatcherPassesLinearUnknownAndInvalidThrough) {
    // Shows that the dispatcher does bend a known pair: quadratic in-out at 0.25 is 0.5 * 0.5 / 2
    // = 1/8.
    EXPECT_FLOAT_EQ(MovHelper::H::Get(1, 2, 0.25f), 1.f / 8);
    // Covers type 0, types out of range on both sides, and direction 3 with known types. The two
    // inputs lie on either side of one half, so both halves of an in-out curve would show up.
    for (auto [type, dir] : {std::pair{0, 0}, {0, 2}, {42, 1}, {-1, 0}, {2, 3}, {9, 3}}) {
        EXPECT_FLOAT_EQ(MovHelper::H::Get(type, dir, 0.25f), 0.25f) << type << "," << dir;
        EXPECT_FLOAT_EQ(MovHelper::H::Get(type, dir, 0.8f), 0.8f) << type << "," << dir;
    }
    EXPECT_FLOAT_EQ(MovHelper::Easing::Linear(0.3f), 0.3f);
}

TEST(Easing, TweenCurvesRunFromBeginByChangeOverTheDuration) {
    // Penner's elastic period is 0.3 of the duration (0.45 in and out); the curves scale by c around b.
    const float b = 2, c = -3, d = 0.5f;
    for (const Family& f : Families(0.3, 0.45, 1.70158 * 1.525)) {
        const Tweens fn = TweenFns(f.type);
        const struct {
            const char* dir;
            TweenFn got;
            const Curve& want;
        } dirs[] = {{"EaseIn", fn.in, f.in}, {"EaseOut", fn.out, f.out}, {"EaseInOut", fn.inOut, f.inOut}};
        for (const auto& e : dirs)
            for (double x : SAMPLES)
                EXPECT_NEAR(e.got(static_cast<float>(x * d), b, c, d), b + c * e.want(x), 1e-4)
                    << f.name << "." << e.dir << "(" << x << ")";
    }
    using Zuv::Tween::Linear;
    // All four linear variants must give the same straight line, for example 2 - 3 * 0.25 = 1.25
    // at t = 0.125.
    for (auto fn : {Linear::easeNone, Linear::EaseIn, Linear::EaseOut, Linear::EaseInOut})
        for (double x : SAMPLES)
            EXPECT_NEAR(fn(static_cast<float>(x * d), b, c, d), b + c * x, 1e-5);
}
