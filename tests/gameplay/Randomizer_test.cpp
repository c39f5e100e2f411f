/*
 * Pins the level curves to known values and checks the random draws used to build levels. The
 * curves are pure functions of the level number, so they are compared with fixed results. The
 * draws take a seed from the session's entropy source, which the last test replaces with its own
 * to count the seeds and then to repeat one.
 */
#include "gameplay/Randomizer.h"

#include <gtest/gtest.h>

#include "gameplay/SDLevelEntity.h"
#include "platform/core/SessionState.h"
#include "platform/math/Random.h"

using Snake::Randomizer;
using Snake::SDLevelEntity;

// The values do not rise steadily with the level: level 2 has length 7, but level 4 has 5.
TEST(Randomizer, CurvesGiveTheDesignedLengthsAndDiamondTargets) {
    struct Case { int id, pipeLength, diamonds; };
    for (auto c : {Case{0, 5, 3}, Case{1, 6, 3}, Case{2, 7, 5}, Case{3, 6, 3}, Case{4, 5, 4}, Case{5, 6, 5},
                   Case{10, 6, 5}, Case{20, 9, 3}, Case{50, 10, 4}, Case{100, 10, 4}, Case{152, 12, 4},
                   Case{300, 15, 5}}) {
        float x = static_cast<float>(c.id);
        EXPECT_EQ(Randomizer::GetPipeLenght(x), c.pipeLength) << "level " << c.id;
        EXPECT_EQ(Randomizer::GetPickupCount(x), c.diamonds) << "level " << c.id;
    }
}

TEST(Randomizer, DifficultyFirstReachesOneAt152AndStaysFrom165) {
    int first = -1;
    // Stops at the first hit. If there is none, first stays -1 and the check below fails.
    for (int id = 0; id <= 1000 && first < 0; ++id)
        if (Randomizer::GetDiff(static_cast<float>(id)) >= 1.f) first = id;
    EXPECT_EQ(first, 152);
    EXPECT_LT(Randomizer::GetDiff(153), 1.f); // the sine pulls a few numbers back below
    for (int id = 165; id <= 1000; ++id) EXPECT_GE(Randomizer::GetDiff(static_cast<float>(id)), 1.f) << id;
    EXPECT_NEAR(Randomizer::GetDiff(0), 10.f / 65.f, 1e-6f);
}

// Every draw takes its own fresh seed, and the draws keep to their ranges.
TEST(LevelRandom, EachDrawIsFreshlySeededAndInRange) {
    platform::SessionState session;
    int seeds = 0;
    // The multiplier is odd, so the wrapping 32-bit product differs for each count. The lambda
    // refers to the local seeds, which must outlive its use.
    platform::Entropy::SetSource([&] { return static_cast<uint32_t>(++seeds * 2654435761u); });
    bool sawPlus = false, sawMinus = false;
    for (int i = 0; i < 2000; ++i) {
        int r = SDLevelEntity::RanRange(10);
        EXPECT_GE(r, 0);
        EXPECT_LT(r, 10);
        int m = SDLevelEntity::RanRange(-3, 4);
        EXPECT_GE(m, -3);
        EXPECT_LT(m, 4);
        float u = SDLevelEntity::Ran01();
        EXPECT_GE(u, 0.f);
        EXPECT_LT(u, 1.f);
        float w = SDLevelEntity::Ran1();
        EXPECT_GE(w, -1.f);
        EXPECT_LT(w, 1.f);
        float s = SDLevelEntity::Sign();
        EXPECT_TRUE(s == 1.f || s == -1.f);
        (s > 0 ? sawPlus : sawMinus) = true;
    }
    // Five draws per round, each taking exactly one seed, make 10000.
    EXPECT_EQ(seeds, 2000 * 5);
    EXPECT_TRUE(sawPlus && sawMinus);
    // The same seed gives the same draw: the source, not hidden state, decides.
    platform::Entropy::SetSource([] { return 77u; });
    int a = SDLevelEntity::RanRange(1000), b = SDLevelEntity::RanRange(1000);
    EXPECT_EQ(a, b);
    EXPECT_EQ(SDLevelEntity::RanRange(0), 0); // no modulo by zero
}
