// Easing curves in the (time, begin, change, duration) form: at t = 0 the value is b, at t = d it is b + c.
// Not reached by the game's flow (see docs/unreached.md); it would serve tweens written in the time,
// begin, change, duration form.
#pragma once

namespace Zuv::Tween {

#define ZUV_TWEEN_CLASS(Name)                                                                                \
    struct Name {                                                                                            \
        static float EaseIn(float t, float b, float c, float d);                                             \
        static float EaseOut(float t, float b, float c, float d);                                            \
        static float EaseInOut(float t, float b, float c, float d);                                          \
    }
ZUV_TWEEN_CLASS(Back); // overshoot 1.70158
ZUV_TWEEN_CLASS(Bounce);
ZUV_TWEEN_CLASS(Circ);
ZUV_TWEEN_CLASS(Cubic);
ZUV_TWEEN_CLASS(Elastic); // period 0.3 of the duration (0.45 for EaseInOut), amplitude c
ZUV_TWEEN_CLASS(Expo);
ZUV_TWEEN_CLASS(Quad);
ZUV_TWEEN_CLASS(Quart);
ZUV_TWEEN_CLASS(Quint);
ZUV_TWEEN_CLASS(Sine);
#undef ZUV_TWEEN_CLASS

struct Linear {
    static float easeNone(float t, float b, float c, float d) { return c * t / d + b; }
    static float EaseIn(float t, float b, float c, float d) { return c * t / d + b; }
    static float EaseOut(float t, float b, float c, float d) { return c * t / d + b; }
    static float EaseInOut(float t, float b, float c, float d) { return c * t / d + b; }
};

} // namespace Zuv::Tween
