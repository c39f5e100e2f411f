// Weighted draws with memory (by time and by draw count), and the bounded stat.
#include <gtest/gtest.h>

#include <string>

#include "foundation/EntityStat.h"
#include "foundation/StatFunc.h"
#include "platform/math/Random.h"

using Zuv::EntityStat;
using Zuv::StatClock;
using Zuv::StatResult;

namespace {

using Func = Zuv::StatFunc<std::string>;

// A hand-driven clock; restored when the test ends.
class StatFuncTest : public ::testing::Test {
protected:
    void SetUp() override {
        StatClock::SetSource([this] { return m_now; });
        platform::Random::InitState(1234);
    }
    void TearDown() override { StatClock::SetSource(nullptr); }
    void AdvanceSeconds(double s) { m_now += static_cast<int64_t>(s * StatClock::TICKS_PER_SECOND); }

    static StatResult<std::string> Result(std::string v, float w, float wEnd, float minTime, float maxTime,
                                          int minTest, int maxTest) {
        StatResult<std::string> r;
        r.Set(std::move(v), w, wEnd, minTime, maxTime, minTest, maxTest);
        return r;
    }
    int64_t m_now = 1'000'000'000;
};

} // namespace

TEST_F(StatFuncTest, NormalDrawsNeverPickAZeroWeight) {
    Func f;
    EXPECT_EQ(f.TestStat(), nullptr);
    f.AddResult(Result("a", 1, 1, 0, 0, 0, 0));
    f.AddResult(Result("zero", 0, 0, 0, 0, 0, 0));
    f.AddResult(Result("b", 1, 1, 0, 0, 0, 0));
    f.AddResult(Result("invalid", 5, 5, 0, 0, 0, 0));
    f.GetResult(3).m_bInvalidResult = true;
    int counts[4] = {0, 0, 0, 0};
    for (int i = 0; i < 2000; ++i) {
        StatResult<std::string>* r = f.TestStat();
        ASSERT_NE(r, nullptr);
        ++counts[r - &f.GetResult(0)];
    }
    EXPECT_EQ(counts[1], 0);
    EXPECT_EQ(counts[3], 0);
    EXPECT_GT(counts[0], 800);
    EXPECT_GT(counts[2], 800);
}

TEST_F(StatFuncTest, DrawCountRecoversTheWeightStepByStep) {
    Func f;
    f.SetType(Func::STAT_TEST);
    f.AddResult(Result("recovering", 0, 1, 0, 0, 0, 4));
    f.AddResult(Result("steady", 1, 1, 0, 0, 0, 0));
    // Draws since chosen 0..5: the weights of the first to fifth draw after being chosen.
    for (auto [draws, want] : {std::pair{0, 0.f}, {1, 0.25f}, {2, 0.5f}, {3, 0.75f}, {4, 1.f}, {5, 1.f}}) {
        f.m_sc[0] = draws;
        EXPECT_FLOAT_EQ(f.CurrentWeight(0), want) << draws;
    }

    // A weight of 0 is never chosen; every draw counts for every result and resets the chosen one.
    f.m_sc[0] = 0;
    EXPECT_EQ(f.TestStat()->m_value, "steady");
    EXPECT_EQ(f.m_sc[0], 1);
    EXPECT_EQ(f.m_sc[1], 0);
    f.GetResult(1).m_bInvalidResult = true;
    f.m_sc[0] = 4;
    EXPECT_EQ(f.TestStat()->m_value, "recovering");
    EXPECT_FLOAT_EQ(f.CurrentWeight(0), 0.f);
    EXPECT_EQ(f.m_sc[1], 1);
    EXPECT_FLOAT_EQ(f.CurrentWeight(1), 0.f); // invalid results weigh nothing

    // A weight that falls with draws takes the lower of the rules.
    Func down;
    down.SetType(Func::STAT_TEST);
    down.AddResult(Result("x", 1, 0, 0, 0, 0, 2));
    down.m_sc[0] = 1;
    EXPECT_FLOAT_EQ(down.CurrentWeight(0), 0.5f);
}

TEST_F(StatFuncTest, TimeIsMeasuredInTenthsOfASecond) {
    Func f;
    f.SetType(Func::STAT_TIME);
    f.AddResult(Result("timed", 0, 1, 0, 5, 0, 0));
    EXPECT_FLOAT_EQ(f.CurrentWeight(0), 0.f);
    AdvanceSeconds(0.25);
    EXPECT_NEAR(f.CurrentWeight(0), 0.5f, 1e-5);
    AdvanceSeconds(0.25);
    EXPECT_FLOAT_EQ(f.CurrentWeight(0), 1.f);

    f.SetTimeInterpolationFunction(Func::FUNC_SMOOTH);
    f.TestStat(); // chosen: the stamp is now
    AdvanceSeconds(0.125);
    EXPECT_NEAR(f.CurrentWeight(0), 0.15625f, 1e-5); // smoothstep(0.25)

    // A stamp in the future (the clock went back) leaves the start weight.
    m_now -= StatClock::TICKS_PER_SECOND;
    EXPECT_FLOAT_EQ(f.CurrentWeight(0), 0.f);

    // An unknown shaping function leaves the weight as it was before the rule.
    f.SetTimeInterpolationFunction(static_cast<Func::STAT_FUNC>(9));
    m_now += StatClock::TICKS_PER_SECOND + StatClock::TICKS_PER_SECOND / 4;
    EXPECT_FLOAT_EQ(f.CurrentWeight(0), 0.f);
}

TEST_F(StatFuncTest, ComboTakesTheHigherOfTimeAndDrawsWhenRecovering) {
    Func f;
    f.SetType(Func::STAT_COMBO);
    f.AddResult(Result("c", 0, 1, 0, 10, 0, 4));
    AdvanceSeconds(0.5); // time alone: 0.5
    EXPECT_NEAR(f.CurrentWeight(0), 0.5f, 1e-5);
    f.GetResult(0).m_fWeight = 0;
    f.m_sc[0] = 3; // draws alone: 0.75, higher than the time rule
    EXPECT_NEAR(f.CurrentWeight(0), 0.75f, 1e-5);
    f.GetResult(0).Set("c", 1, 0, 0, 10, 0, 4); // falling weight: the lower one
    EXPECT_NEAR(f.CurrentWeight(0), 0.25f, 1e-5);
}

TEST_F(StatFuncTest, AllZeroWeightsReturnTheLastResult) {
    Func f;
    f.SetType(Func::STAT_TEST);
    f.AddResult(Result("a", 0, 0, 0, 0, 0, 0));
    f.AddResult(Result("b", 0, 0, 0, 0, 0, 0));
    f.TestStat();
    f.TestStat();
    EXPECT_EQ(f.m_sc[0], 2);
    m_now += 77;
    EXPECT_EQ(f.TestStat()->m_value, "b");
    EXPECT_EQ(f.m_sc[1], 0);
    EXPECT_EQ(f.m_ts[1], m_now);
    f.Clear();
    EXPECT_EQ(f.GetResultCount(), 0);
    EXPECT_EQ(f.TestStat(), nullptr);
}

TEST(EntityStat, BoundsAndReachChecks) {
    EntityStat s(2, 10, 5);
    s.Add(100);
    EXPECT_EQ(s.m_fCurrValue, 10);
    EXPECT_TRUE(s.IsReachMax());
    s.Minus(100);
    EXPECT_EQ(s.m_fCurrValue, 2);
    EXPECT_FALSE(s.IsReachMin()); // at a minimum of 2: not "run out"
    EntityStat zero(0, 4, 0);
    EXPECT_TRUE(zero.IsReachMin());
    EXPECT_FALSE(zero.IsReachMax());

    EntityStat sum = EntityStat(1.5f, 2.5f, 2) + EntityStat(1, 1, 1);
    EXPECT_EQ(sum.m_fMinValue, 2.5f);
    EXPECT_EQ(sum.m_fMaxValue, 3.5f);
    EXPECT_EQ(sum.m_fCurrValue, 3);
    sum.FloorValue();
    EXPECT_EQ(sum.m_fMinValue, 2);
    EXPECT_EQ(sum.m_fMaxValue, 3);
    sum.Reset(0.5f);
    EXPECT_EQ(sum.m_fCurrValue, 1.5f);
    sum.Clamp();
    EXPECT_EQ(sum.m_fCurrValue, 2);

    platform::Random::InitState(7);
    EntityStat range(-1, 3, 0);
    for (int i = 0; i < 200; ++i) {
        const float v = range.RandomValue();
        EXPECT_GE(v, -1);
        EXPECT_LE(v, 3);
    }
}
