// Angle normalisation, smooth steps, rate-limited steps, wobble curves and segment intersection.
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/ZuvHelper.h"
#include "foundation/ZuvMath.h"
#include "platform/core/Time.h"

using Zuv::Math;
using Zuv::ZuvHelper;
using platform::Vector3;

// Checks the angle, easing, stepping and intersection helpers against values worked out by hand.
// Most cases are plain calls with no set-up; the move curve is the exception, as it reads the
// engine's clock and so needs a live engine first. The step helpers return the change to add, not
// the new value.
TEST(ZuvHelperTest, AngleNormalisation) {
    struct Case {
        float in, want;
    };
    // The half turn itself stays positive; only larger angles lose a full turn, as 270 - 360 =
    // -90.
    for (auto [in, want] : {Case{180, 180}, Case{270, -90}, Case{0, 0}, Case{359, -1}})
        EXPECT_FLOAT_EQ(ZuvHelper::GetNegativeAngle(in), want) << in;
    for (auto [in, want] : {Case{-90, 270}, Case{0, 0}, Case{90, 90}})
        EXPECT_FLOAT_EQ(ZuvHelper::GetPositiveAngle(in), want) << in;
}

TEST(ZuvHelperTest, GetAngleIsSignedBySide) {
    Vector3 fwd(0, 1, 0);
    EXPECT_NEAR(ZuvHelper::GetAngle({0, 0, 0}, {0, 5, 0}, fwd), 0.f, 1e-3f);
    // side = fwd turned -90 degrees about z = (1, 0, 0): targets on that side read negative.
    EXPECT_NEAR(ZuvHelper::GetAngle({0, 0, 0}, {3, 0, 0}, fwd), -90.f, 1e-3f);
    EXPECT_NEAR(ZuvHelper::GetAngle({0, 0, 0}, {-3, 0, 0}, fwd), 90.f, 1e-3f);
    // The angle is taken from the difference of the points, here (0, -5, 0), straight against fwd.
    // A target exactly behind reads +180, not -180.
    EXPECT_NEAR(ZuvHelper::GetAngle({1, 1, 0}, {1, -4, 0}, fwd), 180.f, 1e-3f);
}

TEST(ZuvMathTest, SmoothStepsAndEnvelope) {
    EXPECT_FLOAT_EQ(Math::SmoothStep(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(Math::SmoothStep(-1), 0.f);
    EXPECT_FLOAT_EQ(Math::SmoothStep(2), 1.f);
    // 3t² - 2t³ at 0.25 is 0.1875 - 0.03125 = 0.15625.
    EXPECT_FLOAT_EQ(Math::SmoothStepFast(0.25f), 0.15625f);
    EXPECT_FLOAT_EQ(Math::SmoothOut(0.f), 1.f);
    // In from 1 over 1 s, out from 4 over 2 s.
    EXPECT_FLOAT_EQ(Math::SmoothInOutFactor(1, 1, 1, 4, 2), 0.f);
    // The fade out ends at 4 + 2 = 6, where the factor is back to zero.
    EXPECT_FLOAT_EQ(Math::SmoothInOutFactor(6, 1, 1, 4, 2), 0.f);
    for (float t : {2.f, 3.f, 4.f}) EXPECT_FLOAT_EQ(Math::SmoothInOutFactor(t, 1, 1, 4, 2), 1.f) << t;
    EXPECT_FLOAT_EQ(Math::SmoothInOutFactor(1.5f, 1, 1, 4, 2), 0.5f);
    EXPECT_FLOAT_EQ(Math::SmoothInOutFactor(5, 1, 1, 4, 2), 0.5f);
}

TEST(ZuvMathTest, RateLimitedSteps) {
    // Only 0.05 is left, less than the 0.1 limit, so the step is the remainder and cannot
    // overshoot.
    EXPECT_NEAR(Math::StepToDesiredValue(0.2f, 0.25f, 0.1f), 0.05f, 1e-6f);
    EXPECT_FLOAT_EQ(Math::StepToDesiredValue(0, 1, 0.1f), 0.1f);
    EXPECT_FLOAT_EQ(Math::StepToDesiredValue(1, 0, 0.1f), -0.1f);
    // The limit applies to the length, not to each axis: the distance is 5, so a step of 1 is
    // (3/5, 4/5).
    Vector3 s = Math::StepToDesiredVector3({0, 0, 0}, {3, 4, 0}, 1);
    EXPECT_NEAR(s.x, 0.6f, 1e-6f);
    EXPECT_NEAR(s.y, 0.8f, 1e-6f);
    // With no distance left there is no direction to normalise; the step must be exactly zero.
    EXPECT_EQ(Math::StepToDesiredVector3({1, 1, 1}, {1, 1, 1}, 1), Vector3(0));
    Vector3 shortStep = Math::StepToDesiredVector3({0, 0, 0}, {0.5f, 0, 0}, 1);
    EXPECT_FLOAT_EQ(shortStep.x, 0.5f);
    // Alpha counts as a fourth axis: the distance is 2, so a step of 1 moves each channel by a
    // half.
    platform::Color c = Math::StepToDesiredColor({0, 0, 0, 0}, {1, 1, 1, 1}, 1);
    EXPECT_NEAR(c.r, 0.5f, 1e-6f);
    EXPECT_NEAR(c.a, 0.5f, 1e-6f);
}

TEST(ZuvMathTest, ScaleHandler2WobblesThenSettles) {
    const float a = 0.3f;
    // The wobble starts off its rest size: sin(2.75π) is about 0.707, so the scale begins near
    // 1.21.
    EXPECT_NEAR(Math::ScaleHandler2(false, 9, 0, a), 1 + a * std::sin(2.75f * Math::PIf), 1e-5f);
    for (float t : {0.34f, 0.5f, 3.f}) {
        EXPECT_FLOAT_EQ(Math::ScaleHandler2(false, 0, t, a), 1.f) << t;
        EXPECT_FLOAT_EQ(Math::ScaleHandler2(true, 0, t, a), 1.f) << t;
    }
    EXPECT_FLOAT_EQ(Math::ScaleHandler2(true, 0, -0.1f, a), 0.f);
}

TEST(ZuvMathTest, MoveHandlerArrivesThenOvershoots) {
    platform::Engine engine; // the clock it reads is an engine's
    // Has to follow the engine's construction, since the clock belongs to it.
    platform::Time().deltaTime = 1 / 60.f;
    Vector3 out;
    // speed = dist * 6 per second: arrival after 1/6 s.
    EXPECT_FLOAT_EQ(Math::MoveHandler(true, {0, 0, 0}, {0, 10, 0}, out, 1, -1), 0.f);
    // A negative time means the move has not begun, so the object waits at the start.
    EXPECT_EQ(out, Vector3(0, 0, 0));
    // 1/12 s at 6 distances per second is half the way, y = 5.
    float half = Math::MoveHandler(true, {0, 0, 0}, {0, 10, 0}, out, 1, 1 / 12.f);
    EXPECT_NEAR(half, 0.5f, 1e-4f);
    EXPECT_NEAR(out.y, 5.f, 1e-3f);
    float late = Math::MoveHandler(true, {0, 0, 0}, {0, 10, 0}, out, 1, 5.f);
    EXPECT_NEAR(late, 1.f, 1e-5f) << "settled on the destination";
    EXPECT_FLOAT_EQ(Math::MoveHandler(false, {0, 0, 0}, {0, 0.001f, 0}, out, 1, 0.5f), 1.f);
    // With false, -1 reports that the move is long over, while out still receives the destination.
    EXPECT_FLOAT_EQ(Math::MoveHandler(false, {0, 0, 0}, {0, 10, 0}, out, 1, 10.f), -1.f);
    EXPECT_EQ(out, Vector3(0, 10, 0));
}

TEST(ZuvMathTest, SegmentIntersection) {
    struct Case {
        Vector3 p1, p2, p3, p4;
        bool hit;
        Vector3 at;
    };
    for (auto c : {Case{{0, 0, 0}, {2, 0, 0}, {1, -1, 0}, {1, 1, 0}, true, {1, 0, 0}},
                   Case{{0, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 5, 0}, true, {2, 0, 0}},    // end point, t = 1
                   Case{{0, 0, 0}, {2, 0, 0}, {0, -3, 0}, {0, 0, 0}, true, {0, 0, 0}},   // u = 1, t = 0
                   Case{{0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {2, 1, 0}, false, {0, 0, 0}},   // parallel
                   Case{{0, 0, 0}, {2, 0, 0}, {3, -1, 0}, {3, 1, 0}, false, {0, 0, 0}},  // beyond the end
                   Case{{0, 0, 5}, {2, 0, 9}, {1, -1, 1}, {1, 1, 2}, true, {1, 0, 0}}}) { // z ignored
        // Starts at a value no case expects, so the misses prove that the point is overwritten
        // with zero too.
        Vector3 at(7);
        EXPECT_EQ(Math::LineSegmentsIntersection(c.p1, c.p2, c.p3, c.p4, at), c.hit);
        EXPECT_EQ(at, c.at);
    }
}
