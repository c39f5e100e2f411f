// The scene scale follows presented-frame times: it starts at full size, goes down only after a window
// of late frames (as far as the pixels say in one change), back up only when the next size would still
// fit, and changes at most once a window.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/render/SceneScaleGovernor.h"

using platform::SceneScaleGovernor;

namespace {

constexpr double PERIOD = 1.0 / 60.0;

// Frames whose time goes with the views' pixels (`fullMs` at full size) for `seconds` of presents, one a
// period or one a frame when slower; returns the scale at the end.
struct Clock {
    double now = 0;
    float Feed(SceneScaleGovernor& g, double fullMs, double seconds) {
        const double end = now + seconds;
        while (now < end) {
            const double t = fullMs / 1000.0 * g.scale() * g.scale();
            now += std::max(PERIOD, t);
            g.Update(t, now);
        }
        return g.scale();
    }
};

TEST(SceneScaleGovernor, StartsAtFullSizeAndStaysThereWhileFramesFit) {
    SceneScaleGovernor g;
    Clock c;
    EXPECT_EQ(g.scale(), 1.f);
    for (double ms : {3.0, 12.0, 16.0, 18.0}) // 18 ms is within the timer's slack
        c.Feed(g, ms, 5);
    EXPECT_EQ(g.scale(), 1.f);
    EXPECT_EQ(g.changes(), 0);
}

TEST(SceneScaleGovernor, StepsDownAsFarAsThePixelsSayThenHolds) {
    SceneScaleGovernor g;
    Clock c;
    // 30 ms at full size: 0.8 of the budget needs about 0.67 of the width, so the step at or below it,
    // where frames fit (11.7 ms) but 0.75 would not (16.9 ms): it holds there.
    EXPECT_EQ(c.Feed(g, 30, 1.5), 0.625f);
    EXPECT_EQ(c.Feed(g, 30, 5), 0.625f);
    // Far over budget: down to the floor and no further.
    EXPECT_EQ(c.Feed(g, 80, 5), 0.5f);
    EXPECT_EQ(g.changes(), 2);
}

TEST(SceneScaleGovernor, StepsBackUpOneStepAtATimeWhileTheNextSizeFits) {
    SceneScaleGovernor::Config low;
    low.startScale = 0.5f;
    SceneScaleGovernor g(low);
    Clock c;
    // 20 ms at full size: 5 ms at 0.5, 7.8 at 0.625, 11.3 at 0.75 and 15.3 at 0.875, over the room.
    EXPECT_EQ(c.Feed(g, 20, 1.5), 0.625f);
    EXPECT_EQ(c.Feed(g, 20, 1), 0.75f);
    EXPECT_EQ(c.Feed(g, 20, 5), 0.75f);
    for (float asked : {0.1f, 3.f, 0.7f}) {
        SceneScaleGovernor::Config c2;
        c2.startScale = asked;
        const float snapped = asked < 0.5f ? 0.5f : asked > 1.f ? 1.f : 0.625f;
        EXPECT_EQ(SceneScaleGovernor(c2).scale(), snapped) << asked;
    }
}

TEST(SceneScaleGovernor, ChangesAtMostOnceASecondAndIgnoresShortSpikes) {
    struct Case {
        int lateFrames; // of each second's 60, at 40 ms; the rest at 5 ms
        bool down;
    } cases[] = {{0, false}, {3, false}, {6, false}, {20, true}, {60, true}};
    for (const Case& k : cases) {
        SceneScaleGovernor g;
        double now = 0;
        for (int f = 0; f < 600; ++f) {
            const bool late = f % 60 < k.lateFrames;
            now += late ? 0.040 : PERIOD;
            g.Update(late ? 0.040 : 0.005, now);
        }
        EXPECT_EQ(g.scale() < 1.f, k.down) << k.lateFrames << " late frames a second";
        EXPECT_LE(g.changes(), static_cast<int>(now)) << k.lateFrames;
    }
    // Loading: late frames, then a hitch, then frames that fit; and a restart at a scene load.
    SceneScaleGovernor g;
    Clock c;
    c.Feed(g, 30, 0.5);
    c.now += 0.3;
    g.Update(0.3, c.now);
    EXPECT_EQ(c.Feed(g, 10, 3), 1.f) << "the frames before the hitch do not count";
    c.Feed(g, 30, 0.9);
    g.Restart();
    EXPECT_EQ(c.Feed(g, 10, 3), 1.f) << "nor those before a restart";
}

} // namespace
