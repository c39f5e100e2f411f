// An input-to-present sample runs from the arrival of the input that acted to the present of the first
// frame that shows its effect; inputs arriving while one is under way start none.
#include <gtest/gtest.h>

#include "platform/input/InputLatency.h"

using platform::InputLatency;

TEST(InputLatency, RunsFromTheActingInputToThePresentOfTheFrameThatShowsIt) {
    InputLatency p;
    p.FrameInput(1.000);
    p.FrameDrawn();
    EXPECT_LT(p.Presented(1.010), 0) << "no input acted";
    p.FrameInput(1.020); // frame 2: the steering acts
    p.Acted();
    p.FrameDrawn();
    EXPECT_LT(p.Presented(1.030), 0) << "its effect is not drawn yet";
    p.FrameInput(1.036); // frame 3: a later input acts too; the physics step shows the first
    p.Acted();
    p.Shown();
    EXPECT_TRUE(!p.awaitingEffect());
    p.FrameDrawn();
    EXPECT_NEAR(p.Presented(1.050), 30.0, 1e-9);
    EXPECT_LT(p.Presented(1.066), 0) << "one sample per acting input";
    p.FrameInput(1.070);
    p.Shown(); // an effect with no input behind it
    p.FrameDrawn();
    EXPECT_LT(p.Presented(1.080), 0);
}
