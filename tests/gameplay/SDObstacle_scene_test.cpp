// One ring on its own: set-up from a record, pop-in, the three motions, touches and breaking.
#include <gtest/gtest.h>

#include "content/RingRecipes.h"
#include "gameplay/FakeRun.h"
#include "gameplay/SDDiamondPickup.h"
#include "gameplay/SDObstacle.h"
#include "gameplay/SDObstacleResources.h"
#include "support/SceneFixture.h"

using namespace Snake;

namespace {

// Rings are made from the real templates and driven directly, without a track, so each test
// decides when a ring wakes, updates or is touched.
class Ring : public testsupport::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        resources = platform::GameObject::Create("Res")->AddComponent<SDObstacleResources>();
        ASSERT_TRUE(content::RingRecipes::InstallFromAssets(*resources));
        run = std::make_unique<testkit::FakeRun>();
    }
    void TearDown() override {
        run.reset();
        SceneFixture::TearDown();
    }
    // pi picks the template, with -1 for the finish, bh the motion, roll the final angle and di
    // the diamond, where -1 shows none. The ring is switched off before SetUp and stays so until
    // OnStart wakes it.
    SDObstacle* Make(int pi, int bh, float roll, int di = -1) {
        auto* go = platform::Instantiate(*resources->GetPrefabByIndex(pi));
        auto* ob = go->GetComponent<SDObstacle>();
        SDObstacleData d;
        d.pi = pi;
        d.bh = bh;
        d.r = {0, 0, roll};
        d.p = {0, 0, 50};
        d.di = di;
        go->SetActive(false);
        ob->SetUp(d, platform::Color(0, 0, 1));
        return ob;
    }
    // The engine may return 320 for -40, so callers compare through DeltaAngle.
    float Roll(SDObstacle* ob) { return ob->transform().localEulerAngles().z; }
    void Run(SDObstacle* ob, int frames) {
        for (int i = 0; i < frames; ++i) {
            Step();
            ob->OnUpdate();
        }
    }
    SDObstacleResources* resources = nullptr;
    std::unique_ptr<testkit::FakeRun> run;
};

TEST_F(Ring, EveryMotionEndsAtTheGeneratedRoll) {
    for (int bh : {SDObstacle::Normal, SDObstacle::Rotate, SDObstacle::RotateAtBegin, SDObstacle::RotateAndChangeDir}) {
        SDObstacle* ob = Make(1, bh, 40);
        // The ring pops in at 1.75 times its size and shrinks to 1 as it is updated.
        ob->OnStart(0.22f);
        EXPECT_TRUE(ob->gameObject().activeSelf());
        EXPECT_FLOAT_EQ(ob->transform().localScale().x, 1.75f);
        if (bh == SDObstacle::Rotate) {
            // k = 0.4: amplitude 0.4 * U(45, 135) + 45, and the ring starts turned back by it.
            EXPECT_GE(ob->m_angleOffset, 63.f - 1e-3f);
            // The bounds follow from the random range: 0.4 * 45 + 45 = 63 and 0.4 * 135 + 45 = 99.
            EXPECT_LE(ob->m_angleOffset, 99.f + 1e-3f);
            EXPECT_NEAR(std::fabs(platform::Mathf::DeltaAngle(Roll(ob), 40)), ob->m_angleOffset, 1e-2f);
        }
        // 150 frames are 2.5 seconds, enough for each of the motions to finish.
        Run(ob, 150);
        // A turning ring is done once its timer passes 1. A plain ring has no turn to time, so its
        // bound is looser.
        EXPECT_GT(ob->m_timer, bh == SDObstacle::Normal ? -1.f : 1.f) << bh;
        EXPECT_NEAR(platform::Mathf::DeltaAngle(Roll(ob), 40), 0.f, 1e-2f) << "behaviour " << bh;
        EXPECT_NEAR(ob->transform().localScale().x, 1.f, 0.01f);
        // If this restarted the motion, a Rotate ring would jump back by its amplitude and the
        // next check would fail.
        ob->OnStart(0.5f);
        EXPECT_NEAR(platform::Mathf::DeltaAngle(Roll(ob), 40), 0.f, 1e-2f) << "a second wake does nothing";
    }
}

TEST_F(Ring, TurningRateDependsOnTheAmplitude) {
    struct Case { float amplitude; float seconds; };
    for (auto c : {Case{300, 1.f}, Case{100, 0.8f}}) {
        SDObstacle* ob = Make(1, SDObstacle::RotateAtBegin, 0);
        ob->OnStart(1.f);
        // Replaces the amplitude chosen by OnStart and restarts the timer, so the duration depends
        // on the case alone.
        ob->m_angleOffset = c.amplitude;
        ob->m_timer = 0;
        int frames = 0;
        // The cap keeps a timer that does not advance from looping forever.
        while (ob->m_timer <= 1 && frames < 200) {
            Step();
            ob->OnUpdate();
            ++frames;
        }
        // Expects about 60 frames for 300 degrees and 48 for 100, within one and a half frames.
        EXPECT_NEAR(frames / 60.f, c.seconds, 1.5f / 60.f) << c.amplitude;
    }
}

TEST_F(Ring, RecordPicksTheShownDiamond) {
    // Template 1 has three gaps.
    SDObstacle* ob = Make(1, 0, 0, 7);
    ASSERT_EQ(ob->slotCount(), 3);
    // The record's number wraps over the slots: 7 % 3 = 1, so the middle diamond shows.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ob->m_pickups[i]->gameObject().activeSelf(), i == 1);
    SDObstacle* none = Make(1, 0, 0, -1);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(none->m_pickups[i]->gameObject().activeSelf());
}

TEST_F(Ring, TouchesBlinkOrdinaryRingsAndBreakTheFinishAndFeverRings) {
    struct Case { int pi; int perfect; bool breaks; const char* what; };
    for (auto c : {Case{0, 0, false, "ordinary"}, Case{-1, 0, true, "finish"}, Case{0, 4, true, "fever"},
                   Case{-1, 5, true, "finish in fever"}}) {
        SDObstacle* ob = Make(c.pi, 0, 0);
        ob->OnStart(0.3f);
        run->perfectCount = c.perfect;
        // The fake run is shared by the four cases, so its records are cleared before each touch.
        run->sounds.clear();
        run->fireColorCalls.clear();
        // Counted after the ring is made, so the increase checked below comes from the break
        // itself.
        size_t before = platform::Engine::Current().objectCount();
        EXPECT_EQ(ob->SetCollide(), c.breaks) << c.what;
        EXPECT_EQ(ob->gameObject().activeSelf(), !c.breaks) << c.what;
        // A touch ends the run of perfect passes whether or not the ring breaks.
        EXPECT_EQ(run->perfectCount, 0) << c.what;
        EXPECT_EQ(run->sounds.front(), "Collide");
        if (c.breaks) {
            EXPECT_EQ(run->sounds.back(), "FireModeHit");
            ASSERT_EQ(run->fireColorCalls.size(), 1u);
            // The finish passes true even in fever, while an ordinary ring hit in fever passes
            // false.
            EXPECT_EQ(run->fireColorCalls[0], c.pi == -1) << "pieces of a hit ring keep the fire colour";
            EXPECT_GT(platform::Engine::Current().objectCount(), before);
        } else {
            EXPECT_TRUE(ob->IsDirty());
        }
    }
}

TEST_F(Ring, PassedRingSlidesBack) {
    SDObstacle* ob = Make(0, 0, 0);
    ob->OnStart(0.f);
    ob->SetOut();
    EXPECT_TRUE(ob->m_movOut);
    EXPECT_TRUE(ob->IsDirty());
    float z0 = ob->transform().localPosition().z;
    for (int i = 0; i < 60; ++i) {
        Step();
        ob->UpdateMovOut();
    }
    // Sixty frames are one second, so the ring slides back at about 25 units per second.
    EXPECT_NEAR(z0 - ob->transform().localPosition().z, 25.f, 0.5f);
}

} // namespace
