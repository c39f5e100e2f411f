// Easing curves in normalised form (progress 0..1 in, eased 0..1 out) for effect and interface motion,
// and a dispatcher that picks a curve and direction by number, as effects authored as data name them.
// Not reached by the game's flow (see docs/unreached.md); it would serve effects authored as data that
// name their easing curve by number.
#pragma once

namespace MovHelper {

enum class MovType { In = 0, Out = 1, InOut = 2, Invalid = 3 };
enum class FuncType { Easing = 0, Count = 1 };

struct Easing {
    enum class EasingType {
        Linear = 0,
        Quadratic = 1,
        Cubic = 2,
        Quartic = 3,
        Quintic = 4,
        Sinusoidal = 5,
        Exponential = 6,
        Circular = 7,
        Elastic = 8,
        Back = 9,
        Bounce = 10,
    };

    static float Linear(float k) { return k; }

#define MOVHELPER_EASING_FAMILY(Name)                                                                        \
    struct Name {                                                                                            \
        static float In(float k);                                                                            \
        static float Out(float k);                                                                           \
        static float InOut(float k);                                                                         \
        static float Get(MovType mType, float k);                                                            \
    }
    MOVHELPER_EASING_FAMILY(Quadratic);
    MOVHELPER_EASING_FAMILY(Cubic);
    MOVHELPER_EASING_FAMILY(Quartic);
    MOVHELPER_EASING_FAMILY(Quintic);
    MOVHELPER_EASING_FAMILY(Sinusoidal);
    MOVHELPER_EASING_FAMILY(Exponential);
    MOVHELPER_EASING_FAMILY(Circular);
    // Amplitude 1, period 0.4.
    MOVHELPER_EASING_FAMILY(Elastic);
    MOVHELPER_EASING_FAMILY(Bounce);
#undef MOVHELPER_EASING_FAMILY

    struct Back {
        static constexpr float s = 1.70158f;           // overshoot
        static constexpr float s2 = 1.70158f * 1.525f; // overshoot of InOut
        static float In(float k);
        static float Out(float k);
        static float InOut(float k);
        static float Get(MovType mType, float k);
    };
};

struct H {
    // Linear, an unknown type or the Invalid direction give k unchanged.
    static float Get(Easing::EasingType easingType, MovType movType, float k);
    static float Get(int easingType, int movType, float k) {
        return Get(static_cast<Easing::EasingType>(easingType), static_cast<MovType>(movType), k);
    }
};

} // namespace MovHelper
