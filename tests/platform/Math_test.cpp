// Critically damped smoothing against the formula it implements.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/Math.h"

using namespace platform;

namespace {
// The formula written out once more, in double precision, as the reference.
double Reference(double cur, double target, double& vel, double smooth, double maxSpeed, double dt) {
    // The floor keeps the division below finite for the case that passes a smoothing time of 0.
    smooth = std::max(0.0001, smooth);
    double w = 2 / smooth, x = w * dt, e = 1 / (1 + x + 0.48 * x * x + 0.235 * x * x * x);
    // The speed limit caps the gap: from 5 to -3 the cap is 4 * 0.1 = 0.4, so the gap of 8 counts
    // as 0.4.
    double change = cur - target, orig = target, maxChange = maxSpeed * smooth;
    change = std::clamp(change, -maxChange, maxChange);
    double t = cur - change, temp = (vel + w * change) * dt;
    vel = (vel - w * temp) * e;
    double r = t + (change + temp) * e;
    // Rising, both tests are true once r passes the target; falling, both are false once r reaches
    // or passes it.
    if ((orig - cur > 0) == (r > orig)) {
        r = orig;
        vel = 0;
    }
    return r;
}
} // namespace

TEST(SmoothDampTest, MatchesTheCriticallyDampedStep) {
    struct Case {
        float cur, target, smooth, maxSpeed, dt;
    };
    for (auto c : {Case{0, 10, 0.3f, Mathf::Infinity, 1 / 60.f}, Case{5, -3, 0.1f, 4, 0.02f},
                   Case{0, 1, 0, Mathf::Infinity, 0.016f}, Case{-2, -2.5f, 1, 100, 0.1f}}) {
        float v = 0;
        double vd = 0, xd = c.cur;
        float x = c.cur;
        // Each side continues from its own last result, so differences add up. The speed-limited
        // case needs about 8 / 4 = 2 s of its 120 * 0.02 = 2.4 s.
        for (int i = 0; i < 120; ++i) {
            x = Mathf::SmoothDamp(x, c.target, v, c.smooth, c.maxSpeed, c.dt);
            xd = Reference(xd, c.target, vd, c.smooth, c.maxSpeed, c.dt);
            ASSERT_NEAR(x, xd, 1e-3) << "step " << i << " from " << c.cur << " to " << c.target;
        }
        EXPECT_NEAR(x, c.target, 1e-2);
    }
}

TEST(SmoothDampTest, NeverOvershootsAndStopsAtTarget) {
    float v = 50; // moving fast toward the target
    float x = Mathf::SmoothDamp(0, 1, v, 0.5f, 1.f);
    EXPECT_FLOAT_EQ(x, 1.f);
    EXPECT_FLOAT_EQ(v, 0.f);
}
