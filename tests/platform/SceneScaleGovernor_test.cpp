// The scene scale follows frame work times: down in steps while frames run over budget, never below
// its floor, back up only after a run of roomy windows, and steady in between.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/render/SceneScaleGovernor.h"

using platform::SceneScaleGovernor;

namespace {

// Feeds `windows` windows of frames of `ms` milliseconds; returns the scale after each window.
std::vector<float> Feed(SceneScaleGovernor& g, double ms, int windows) {
    std::vector<float> out;
    for (int w = 0; w < windows; ++w) {
        for (int i = 0; i < SceneScaleGovernor::WINDOW; ++i)
            g.Update(ms / 1000.0);
        out.push_back(g.scale());
    }
    return out;
}

TEST(SceneScaleGovernor, StepsDownToItsFloorAndBackUpAfterRoomyWindows) {
    SceneScaleGovernor g;
    EXPECT_EQ(Feed(g, 30, 6), (std::vector<float>{0.875f, 0.75f, 0.625f, 0.5f, 0.5f, 0.5f}));
    // Within budget but not roomy: holds.
    EXPECT_EQ(Feed(g, 12, 8), std::vector<float>(8, 0.5f));
    // Roomy: one step per five windows.
    EXPECT_EQ(Feed(g, 5, 10),
              (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f, 0.625f, 0.625f, 0.625f, 0.625f, 0.625f, 0.75f}));
    Feed(g, 5, 100);
    EXPECT_EQ(g.scale(), 1.f);
}

TEST(SceneScaleGovernor, StartsWhereToldWithinItsRangeAndEarnsItsWayUp) {
    SceneScaleGovernor::Config low;
    low.startScale = 0.5f;
    SceneScaleGovernor g(low);
    EXPECT_EQ(g.scale(), 0.5f);
    EXPECT_EQ(Feed(g, 30, 2), (std::vector<float>{0.5f, 0.5f}));
    EXPECT_EQ(Feed(g, 5, 5).back(), 0.625f);
    for (float asked : {0.1f, 3.f}) {
        SceneScaleGovernor::Config c;
        c.startScale = asked;
        EXPECT_EQ(SceneScaleGovernor(c).scale(), std::clamp(asked, c.minScale, 1.f)) << asked;
    }
}

TEST(SceneScaleGovernor, DecidesOnTheNinetiethPercentileOfAWindow) {
    struct Case {
        int slowFrames; // of 60, at 40 ms; the rest at 5 ms
        float expected;
    } cases[] = {{0, 1.f}, {5, 1.f}, {6, 0.875f}, {60, 0.875f}}; // 6 of 60 reach the 90th percentile
    for (const Case& c : cases) {
        SceneScaleGovernor g;
        for (int i = 0; i < SceneScaleGovernor::WINDOW; ++i)
            g.Update(i < c.slowFrames ? 0.040 : 0.005);
        EXPECT_EQ(g.scale(), c.expected) << c.slowFrames << " slow frames";
    }
}

} // namespace
