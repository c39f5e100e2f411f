// The level generator over small hand-made catalogues: layout rules, trap share, diamonds, guards.
#include <gtest/gtest.h>

#include <map>

#include "gameplay/Randomizer.h"
#include "gameplay/SDLevelEntity.h"
#include "gameplay/SDObstacle.h"
#include "gameplay/SDObstacleResources.h"
#include "gameplay/ObstacleTestKit.h"
#include "platform/core/Engine.h"
#include "platform/math/Random.h"

using namespace Snake;
using testkit::MakeRing;
using testkit::RingSpec;

namespace {

// Starts an engine and an SDObstacleResources component that holds the ring catalogue. Tests that
// need rings must call UseWideCatalogue or SetTemplates before they build a level or query the
// catalogue.
class LevelGenerator : public ::testing::Test {
protected:
    void SetUp() override { resources = platform::GameObject::Create("Res")->AddComponent<SDObstacleResources>(); }

    // A catalogue with templates across the whole difficulty range, a third of them traps.
    void UseWideCatalogue() {
        std::vector<platform::Prefab> rings;
        for (int i = 0; i < 15; ++i) {
            RingSpec s;
            // Spreads difficulty evenly from 0 to 10, so ring 7 gets 5.
            s.diff = static_cast<float>(i) * 10.f / 14.f;
            // Rings 1, 4, 7, 10 and 13 are traps; ring 0, which opens level 0, is not.
            s.trap = i % 3 == 1 ? 1 : 0;
            s.minRot = i % 4 == 0 ? 30.f : 0.f;
            s.slots = i % 2 ? std::vector<float>{0, 120, 240} : std::vector<float>{90, 270};
            rings.push_back(MakeRing(platform::Str("R", i), i, s));
        }
        resources->SetTemplates(MakeRing("Finish", -1, {0, 10, 0, 0, {0, 90, 180, 270}, true}), rings);
    }

    // Built together with the fixture, so it already exists when SetUp creates the game object.
    platform::Engine engine;
    SDObstacleResources* resources = nullptr;
};

float Roll(const SDObstacleData& d) { return d.r.z; }

TEST_F(LevelGenerator, LayoutKeepsTheTrackRules) {
    UseWideCatalogue();
    for (int id : {0, 1, 2, 3, 20, 50, 152, 300}) {
        std::string err;
        auto level = SDLevelEntity::BuildLevel(id, *resources, &err);
        ASSERT_TRUE(level) << err;
        const auto& recs = level->m_obstacles;
        ASSERT_EQ(level->ID, id);
        ASSERT_EQ(level->PipeLength, Randomizer::GetPipeLenght(static_cast<float>(id)));
        ASSERT_EQ(recs.size(), static_cast<size_t>(level->PipeLength * 3));
        const float diff = platform::Mathf::Clamp01(Randomizer::GetDiff(static_cast<float>(id)));

        int traps = 0;
        for (size_t i = 0; i < recs.size(); ++i) {
            const auto& r = recs[i];
            // The finish ring ends the level and appears nowhere else.
            EXPECT_EQ(r.pi == -1, i + 1 == recs.size()) << "level " << id << " record " << i;
            EXPECT_EQ(r.p.x, 0.f);
            EXPECT_EQ(r.p.y, 0.f);
            EXPECT_EQ(r.r.x, 0.f);
            EXPECT_EQ(r.r.y, 0.f);
            // Strictly greater, so two rings can never share a place on the track.
            if (i > 0) {
                EXPECT_GT(r.p.z, recs[i - 1].p.z);
            }
            if (id < 2) {
                EXPECT_EQ(r.bh, 0) << "levels shown as 1 and 2 never move";
            }
            EXPECT_GE(r.bh, 0);
            EXPECT_LT(r.bh, 4);
            // The finish ring is counted here too, but this catalogue gives it no trap, so only
            // ordinary rings add to the share.
            if (resources->GetObjByIndex(r.pi)->m_trapNumber > 0) ++traps;
        }
        // The share is taken over all records. With 5 segments there are 15 records and the floor
        // is 2.25, so at least 3 must be traps.
        EXPECT_GE(static_cast<float>(traps), recs.size() * 0.15f) << "level " << id;

        // The three records of a segment share one behaviour and one template. The last segment is
        // the exception for the template, because its third record is the finish ring; its
        // behaviour must still match.
        for (int j = 0; j < level->PipeLength; ++j) {
            const auto& a = recs[j * 3];
            EXPECT_EQ(a.bh, recs[j * 3 + 1].bh);
            EXPECT_EQ(a.bh, recs[j * 3 + 2].bh);
            EXPECT_EQ(a.pi, recs[j * 3 + 1].pi);
            if (j + 1 < level->PipeLength) {
                EXPECT_EQ(a.pi, recs[j * 3 + 2].pi);
                EXPECT_NE(a.pi, recs[j * 3 + 3].pi) << "segments " << j << " and " << j + 1 << " repeat";
                // Harder than the level by more than 0.05 never comes up (level 0 opens with template 0).
                if (!(id == 0 && j == 0)) {
                    EXPECT_LE(resources->GetObjByIndex(a.pi)->GetDiff(), diff + 0.05f);
                }
            }
        }
        if (id == 0) {
            EXPECT_EQ(recs[0].pi, 0);
        }
        // Holds at every level, and since a segment shares its behaviour, the whole first segment
        // stands still.
        EXPECT_EQ(recs[0].bh, 0);

        // Each ring's chosen gap sits one allowed roll step from the previous ring's gap nearest roll 0.
        const float unit = 7.5f * diff + 4.5f;
        // The unit step grows with difficulty, from 4.5 degrees at 0 to 12 at 1. Record 0 has no
        // predecessor, so the check starts at 1.
        for (size_t i = 1; i < recs.size(); ++i) {
            const SDObstacle* prev = resources->GetObjByIndex(recs[i - 1].pi);
            const SDObstacle* obj = resources->GetObjByIndex(recs[i].pi);
            const float prevGap = prev->GetNearRot(Roll(recs[i - 1]));
            bool ok = false;
            // The record does not say which gap or step factor was drawn, so every slot is tried
            // with factors 1 to 10 until one fits. The absolute angle accepts a step in either
            // direction.
            for (int s = 0; s < obj->slotCount() && !ok; ++s) {
                float d = std::fabs(platform::Mathf::DeltaAngle(prevGap, Roll(recs[i]) + obj->slotRoll(s)));
                for (int f = 1; f <= 10 && !ok; ++f) {
                    // The ring's minimum rotation is a floor. At difficulty 0 with a minimum of
                    // 30, factors 1 to 6 reach at most 27 and all become 30, while factor 7 gives
                    // 31.5.
                    float want = std::fmod(std::max(unit * f, obj->m_minRot), 360.f);
                    // The measured angle never exceeds 180, so a larger step is folded back: 270
                    // would be compared as 90.
                    if (want > 180.f) want = 360.f - want;
                    ok = std::fabs(d - want) < 0.01f;
                }
            }
            EXPECT_TRUE(ok) << "level " << id << " record " << i << " roll " << Roll(recs[i]);
        }

        // Diamonds meet the target (never more records than there are).
        int target = Randomizer::GetPickupCount(static_cast<float>(id));
        EXPECT_EQ(level->GetPickupCount(), std::min<int>(target, static_cast<int>(recs.size())));
        for (const auto& r : recs) EXPECT_LT(r.di, 100000000);
    }
}

TEST_F(LevelGenerator, RecordsSitThreePerSegmentAtFixedOffsets) {
    UseWideCatalogue();
    auto level = SDLevelEntity::BuildLevel(0, *resources);
    ASSERT_TRUE(level);
    ASSERT_EQ(level->PipeLength, 5);
    // Segments start 99.9 apart while rings inside one are 33.333332 apart. Ring 2 of segment 0
    // sits at 95 and ring 0 of segment 1 at about 128.23, so the gap across the border is slightly
    // shorter, about 33.23.
    for (int j = 0; j < 5; ++j)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(level->m_obstacles[j * 3 + k].p.z, j * 99.9f + (k + 1) * 33.333332f - 5.f, 1e-3f);
    EXPECT_NEAR(level->m_obstacles[2].p.z, 95.f, 1e-4f);
}

TEST_F(LevelGenerator, LayoutsAreFreshDraws) {
    UseWideCatalogue();
    auto a = SDLevelEntity::BuildLevel(40, *resources), b = SDLevelEntity::BuildLevel(40, *resources);
    ASSERT_TRUE(a && b);
    bool differ = false;
    // Both levels use the same id and so have the same number of records, which makes one index
    // valid for both. A single differing roll or template is enough.
    for (size_t i = 0; i < a->m_obstacles.size(); ++i)
        differ |= a->m_obstacles[i].r.z != b->m_obstacles[i].r.z || a->m_obstacles[i].pi != b->m_obstacles[i].pi;
    EXPECT_TRUE(differ);
}

TEST_F(LevelGenerator, CataloguesThatCannotMeetTheRulesAreReportedNotLoopedOn) {
    struct Case {
        const char* what;
        std::vector<RingSpec> rings;
        RingSpec finish;
        const char* reason;
    };
    // The positional values begin with difficulty, weight and trap count.
    RingSpec plain{0, 10, 0, 0, {0}};
    RingSpec trap{0, 10, 1, 0, {0}};
    RingSpec hard{10, 10, 1, 0, {0}};
    RingSpec finish{0, 10, 0, 0, {0}, true};
    RingSpec trapFinish{0, 10, 1, 0, {0}, true};
    // Each catalogue breaks one rule. A lone template cannot avoid repeating in neighbouring
    // segments, and the hard pair are traps, so only their difficulty rules them out. In the last
    // case the finish is the only trap, and that one record cannot reach the required share, so
    // the builder must give up after a bounded number of attempts.
    for (const Case& c : {Case{"no trap", {plain, plain}, finish, "no trap template"},
                          Case{"single", {trap}, finish, "only one ring template"},
                          Case{"too hard", {hard, hard}, finish, "no ring template fits"},
                          Case{"only finish traps", {plain, plain}, trapFinish, "attempts"}}) {
        std::vector<platform::Prefab> rings;
        for (size_t i = 0; i < c.rings.size(); ++i)
            rings.push_back(MakeRing(platform::Str("R", i), static_cast<int>(i), c.rings[i]));
        resources->SetTemplates(MakeRing("F", -1, c.finish), rings);
        std::string err;
        EXPECT_FALSE(SDLevelEntity::BuildLevel(10, *resources, &err)) << c.what;
        EXPECT_NE(err.find(c.reason), std::string::npos) << c.what << ": " << err;
    }
}

TEST_F(LevelGenerator, WeightFallsForEasierTemplatesAndListKeepsCandidates) {
    UseWideCatalogue();
    struct Case { float tdiff, weight, level; int want; };
    // The expected values fit weight * (1 - 3 * gap), never below 0, where gap is the level minus
    // a tenth of the template's difficulty. Difficulty 2 at level 0.4 has gap 0.2, giving 10 * 0.4
    // = 4; difficulty 6 at 0.75 has gap 0.15, giving 20 * 0.55 = 11. A template at or above the
    // level keeps its full weight, as 5 at 0.2 does.
    for (auto c : {Case{2, 10, 0.4f, 4}, Case{2, 10, 0.9f, 0}, Case{2, 10, 0.2f, 10}, Case{5, 10, 0.2f, 10},
                   Case{10, 10, 1.f, 10}, Case{0, 20, 0.5f, 0}, Case{6, 20, 0.75f, 11}}) {
        SDObstacle ob;
        ob.m_diff = c.tdiff;
        ob.m_weight = c.weight;
        EXPECT_EQ(ob.GetWeight(c.level), c.want) << c.tdiff << " at " << c.level;
    }
    for (float d : {0.f, 0.3f, 0.6f, 1.f}) {
        auto list = resources->GetList(d);
        ASSERT_FALSE(list.empty());
        for (size_t i = 0; i < list.size(); ++i) {
            EXPECT_LE(list[i]->GetDiff(), d + 0.05f);
            // A candidate whose weight has dropped to 0 must be left out of the list.
            EXPECT_GE(list[i]->GetWeight(d), 1);
            if (i) {
                EXPECT_LT(list[i - 1]->m_index, list[i]->m_index) << "catalogue order";
            }
        }
    }
}

TEST_F(LevelGenerator, WeightedChoiceFollowsTheWeights) {
    std::vector<platform::Prefab> rings;
    rings.push_back(MakeRing("A", 0, {10, 10, 0, 0, {0}}));
    rings.push_back(MakeRing("B", 1, {10, 30, 0, 0, {0}}));
    resources->SetTemplates(MakeRing("F", -1, {}), rings);
    // Both rings have difficulty 10, so at level 1 they keep full weights of 10 and 30, and ring A
    // should come up 10 / 40 = 0.25 of the time.
    auto list = resources->GetList(1.f);
    ASSERT_EQ(list.size(), 2u);
    int hits[2] = {0, 0};
    for (int i = 0; i < 4000; ++i) ++hits[Randomizer::GetWeightedIndex(list, 1.f)];
    EXPECT_NEAR(hits[0] / 4000.0, 0.25, 0.04);
    int shared[2] = {0, 0};
    // This call returns a catalogue index rather than a list position. The two agree here because
    // both rings are in the list in catalogue order.
    for (int i = 0; i < 4000; ++i) ++shared[resources->GetRandomObjIndex(1.f)];
    EXPECT_NEAR(shared[0] / 4000.0, 0.25, 0.04);
    // With nothing to choose from the result is -1, which callers must not use as a list position.
    EXPECT_EQ(Randomizer::GetWeightedIndex(std::vector<SDObstacle*>{}, 1.f), -1);
}

TEST_F(LevelGenerator, NearRotPicksTheGapClosestToRollZero) {
    std::vector<platform::Prefab> rings;
    rings.push_back(MakeRing("Two", 0, {0, 10, 0, 0, {0, 90}}));
    rings.push_back(MakeRing("None", 1, {0, 10, 0, 0, {}}));
    rings.push_back(MakeRing("Tie", 2, {0, 10, 0, 0, {10, 350}}));
    resources->SetTemplates(MakeRing("F", -1, {}), rings);
    // Roll 350 puts the slots at 350 and 440, which are -10 and 80 as signed angles, so -10 is
    // nearest. Roll -80 puts them at -80 and 10, so 10 wins.
    EXPECT_NEAR(resources->GetObjByIndex(0)->GetNearRot(350), -10.f, 1e-3f);
    EXPECT_NEAR(resources->GetObjByIndex(0)->GetNearRot(-80), 10.f, 1e-3f);
    // A ring without slots returns this huge value instead of an angle.
    EXPECT_EQ(resources->GetObjByIndex(1)->GetNearRot(10), 1000000.f);
    EXPECT_NEAR(resources->GetObjByIndex(2)->GetNearRot(0), 10.f, 1e-3f) << "the first slot wins a tie";
    // The random pick returns a slot's own angle, 0 or 90, with no ring roll added.
    for (int i = 0; i < 50; ++i) {
        float g = resources->GetObjByIndex(0)->GetRandomRot();
        EXPECT_TRUE(std::fabs(g) < 1e-3f || std::fabs(g - 90.f) < 1e-3f) << g;
    }
    EXPECT_EQ(resources->GetObjByIndex(7), nullptr);
    EXPECT_EQ(resources->GetObjByName("Tie"), resources->GetObjByIndex(2));
    // The finish ring is found by name like the others, but its index is -1.
    EXPECT_EQ(resources->GetObjByName("F"), resources->GetObjByIndex(-1));
    EXPECT_EQ(resources->GetObjByName("Nope"), nullptr);
}

TEST_F(LevelGenerator, BehaviourChoiceCoversAllFourAboveZeroDifficulty) {
    std::map<int, int> seen;
    for (int i = 0; i < 2000; ++i) ++seen[SDObstacle::GetRandomBehavior(0.3f)];
    // All four behaviours must occur before their shares are compared with an even 0.25.
    ASSERT_EQ(seen.size(), 4u);
    for (auto [bh, n] : seen) EXPECT_NEAR(n / 2000.0, 0.25, 0.05) << bh;
    int normal = 0;
    for (int i = 0; i < 2000; ++i) normal += SDObstacle::GetRandomBehavior(0.f) == SDObstacle::Normal;
    // At difficulty 0 the expected share of Normal is a fixed 0.35 plus a quarter of the remaining
    // 0.65, which makes 0.5125.
    EXPECT_NEAR(normal / 2000.0, 0.35 + 0.65 * 0.25, 0.05);
}

} // namespace
