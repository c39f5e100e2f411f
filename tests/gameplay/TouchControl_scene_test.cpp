// The pointer trackers: per-frame pixel deltas, releases, time since the press.
#include <gtest/gtest.h>

#include "gameplay/HTTouchControl.h"
#include "gameplay/SDTouchControl.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "support/SceneFixture.h"

using namespace platform;
using namespace Snake;

namespace {
// Updates both trackers once per frame, as their owners would.
struct Trackers : Component {
    HTTouchControl ht;
    SDTouchControl sd;
    bool sdReleased = false;
    void Update() override {
        ht.OnUpdate();
        // The result is overwritten on every update, so a release must be read right after the
        // Step that sees it.
        sdReleased = sd.OnUpdate();
    }
};
} // namespace

class TouchScene : public testsupport::SceneFixture {};

// Both trackers get the same input and must agree. The move (7, -3) comes out as (7, -3, 0), and
// one more frame without movement brings the delta back to zero, so GetDir is a per-frame value
// and not a running total.
TEST_F(TouchScene, DeltasArePixelsSinceTheLastFrameAndZeroInTheFrameOfThePress) {
    auto* t = GameObject::Create("Touch")->AddComponent<Trackers>();
    // Before a press the time is a large number, not 0, so it cannot be taken for a touch that has
    // just begun.
    EXPECT_FLOAT_EQ(t->ht.GetTimeSinceTouch(), 1000000.f);
    EXPECT_FLOAT_EQ(t->sd.GetTimeSinceTouch(), 1000000.f);
    host->input().Press({100, 200});
    Step();
    EXPECT_TRUE(t->ht.IsTouched());
    EXPECT_TRUE(t->sd.IsTouched());
    EXPECT_EQ(t->ht.GetDir(), Vector3(0));
    EXPECT_EQ(t->sd.GetDir(), Vector3(0));
    host->input().MoveBy({7, -3});
    Step();
    EXPECT_EQ(t->ht.GetDir(), Vector3(7, -3, 0));
    EXPECT_EQ(t->sd.GetDir(), Vector3(7, -3, 0));
    Step();
    EXPECT_EQ(t->ht.GetDir(), Vector3(0)); // held still
    // The frame of the press is time zero; two more frames of 1/60 s give about 0.033.
    EXPECT_NEAR(t->ht.GetTimeSinceTouch(), 2 / 60.f, 1e-4f);
    host->input().Release();
    Step();
    EXPECT_FALSE(t->ht.IsTouched());
    EXPECT_EQ(t->ht.GetDir(), Vector3(0));
    EXPECT_TRUE(t->sdReleased);
    EXPECT_FALSE(t->sd.IsTouched());
}
