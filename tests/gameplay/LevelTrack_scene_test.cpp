// The track in a headless scene: layout, waking, passing, moving out, recycling and recolouring.
#include <gtest/gtest.h>

#include <cmath>

#include "content/BrokenPiecesSet.h"
#include "gameplay/GravityObj.h"
#include "platform/physics/Rigidbody.h"
#include "content/RingRecipes.h"
#include "content/TrackRecipe.h"
#include "gameplay/FakeRun.h"
#include "gameplay/IndentDraw.h"
#include "gameplay/SDLevelEntity.h"
#include "gameplay/SDObstacle.h"
#include "gameplay/SDObstacleResources.h"
#include "gameplay/SDPipeElement.h"
#include "support/SceneFixture.h"

using namespace Snake;

namespace {

// Each test starts with the ring templates installed, a track built on them and a fake run whose
// head stands at z 0. resources and track are plain pointers to engine objects, while run is owned
// by the fixture and let go before the base tears down.
class LevelTrack : public testsupport::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        resources = platform::GameObject::Create("Res")->AddComponent<SDObstacleResources>();
        std::string err;
        // A fatal failure here leaves track and run null. gtest then skips the test body but still
        // calls TearDown, where resetting an empty run does no harm.
        ASSERT_TRUE(content::RingRecipes::InstallFromAssets(*resources, &err)) << err;
        track = content::TrackRecipe::Build(nullptr, resources);
        run = std::make_unique<testkit::FakeRun>();
        run->PlaceHead(0);
    }
    void TearDown() override {
        run.reset();
        SceneFixture::TearDown();
    }

    // A static level of `segments` segments using templates 0 and 1 (finish last).
    static LevelData Plain(int segments) {
        // Makes three records per segment, so Plain(5) holds 15.
        LevelData d;
        d.ID = 0;
        d.PipeLength = segments;
        for (int j = 0; j < segments; ++j)
            for (int k = 0; k < 3; ++k) {
                SDObstacleData r;
                // With five segments, only the record at j = 4, k = 2 gets -1, the finish. The
                // others take template 0 in even segments and 1 in odd ones.
                r.pi = j == segments - 1 && k == 2 ? -1 : j % 2;
                // Segment 0 has its rings at about 28.3, 61.7 and 95, and segment 1 starts at
                // 128.2. The last ring of Plain(5) lies at 4 * 99.9 + 100 - 5 = 494.6.
                r.p = {0, 0, j * 99.9f + (k + 1) * 33.333332f - 5.f};
                d.m_obstacles.push_back(r);
            }
        return d;
    }

    // One frame as the run controller drives it.
    void Frame(float headZ) {
        // The head moves first, so both track calls work with this frame's position and with the
        // time the engine has just stepped.
        run->PlaceHead(headZ);
        Step();
        track->OnUpdate(*run);
        track->UpdateObstaclesBehaviour();
    }

    // The list holds a single pattern, so expected colours can be read straight from
    // twoColours[0].
    std::vector<ColorParten> twoColours{{"AB", {platform::Color(0, 0, 1), platform::Color(0, 1, 0)}}};
    SDObstacleResources* resources = nullptr;
    SDLevelEntity* track = nullptr;
    std::unique_ptr<testkit::FakeRun> run;
};

TEST_F(LevelTrack, LaysOutSegmentsAndColoursRingsPerSegment) {
    LevelData d = Plain(5);
    SDObstacleData bogus;
    bogus.pi = 99; // names no template: no ring
    d.m_obstacles.insert(d.m_obstacles.begin() + 3, bogus);
    track->SetUpLevel(d, twoColours);
    // There are 16 records with the bogus one, but the total counts rings, so it stays at 15.
    EXPECT_EQ(track->m_totalObstacles, 15);
    EXPECT_EQ(track->m_obstacles.size(), 15u);
    EXPECT_EQ(track->m_currentPipe, 6);
    EXPECT_FLOAT_EQ(track->GetPercentage(), 0.f);
    // Segment n is centred on slot n + 1. The five segments take slots 1 to 5, which leaves the
    // sixth pipe unused and puts the end piece in slot 6, at 599.4.
    for (int n = 0; n < 5; ++n) EXPECT_NEAR(track->m_pipes[n]->transform().localPosition().z, 99.9f * (n + 1), 1e-3f);
    EXPECT_FLOAT_EQ(track->m_pipes[5]->transform().localPosition().z, -100.f) << "keeps its authored place";
    EXPECT_NEAR(track->m_pipeEnd->localPosition().z, 99.9f * 6, 1e-3f);
    // Colour by record index / 3; the skipped record still takes its place in the count.
    auto colourOf = [&](int i) { return track->m_obstacles[static_cast<size_t>(i)]->m_color; };
    // Records 0 to 2 give 0 after integer division by 3, the first colour. Ring 3 comes from
    // record 4, because the bogus record sits at index 3, and 4 / 3 = 1 gives the second colour.
    for (int i : {0, 1, 2}) EXPECT_EQ(colourOf(i), twoColours[0].Colors[0]) << i;
    EXPECT_EQ(colourOf(3), twoColours[0].Colors[1]);
    for (const auto& ring : track->m_obstacles) EXPECT_FALSE(ring->gameObject().activeSelf());
    EXPECT_EQ(track->m_obstacles.back()->m_isEndGame, true);
}

TEST_F(LevelTrack, RingsWakePassScoreAndMoveOut) {
    track->SetUpLevel(Plain(5), twoColours);
    size_t lastPending = track->m_obstacles.size();
    // The last ring is at 494.6, so running on to 620 leaves over 100 units for the passed rings
    // to slide out behind the head.
    for (float z = 0; z < 620; z += 0.5f) {
        Frame(z);
        // Both sizes are unsigned, so a pending list that grew would wrap to a huge difference and
        // fail here too.
        EXPECT_LE(lastPending - track->m_obstacles.size(), 1u) << "at most one ring wakes per frame";
        lastPending = track->m_obstacles.size();
        for (const auto& ring : track->m_currentObs) {
            EXPECT_TRUE(ring->m_isStarted);
            // A ring in m_currentObs is at most 60 ahead of the head, and once the head has passed
            // it, it must have left this list in the same frame.
            EXPECT_LE(ring->transform().position().z, z + 60.f + 1e-3f);
            EXPECT_GT(ring->transform().position().z, z);
        }
    }
    EXPECT_EQ(run->passed, 15);
    EXPECT_EQ(run->scored.size(), 15u) << "no ring was touched";
    EXPECT_FLOAT_EQ(track->GetPercentage(), 1.f);
    EXPECT_TRUE(track->m_currentObs.empty());
    EXPECT_TRUE(track->m_passedObs.empty()) << "every passed ring went behind the begin marker";
    // The pointers are read after the track's lists have emptied, so a ring that has moved out
    // must be switched off and not destroyed.
    for (auto* ring : run->scored) {
        EXPECT_TRUE(ring->m_movOut);
        EXPECT_FALSE(ring->gameObject().activeSelf());
    }
}

TEST_F(LevelTrack, TouchedRingsPassWithoutScoreAndFeverBurnsTheRest) {
    track->SetUpLevel(Plain(5), twoColours);
    // The second ring, at 61.7, cannot wake before the head passes about 1.7, so when the loop
    // ends the first one at 28.3 is still ahead.
    float z = 0;
    while (track->m_currentObs.size() < 2) Frame(z += 0.5f);
    SDObstacle* touched = track->m_currentObs[0].get();
    // False means that the ring stays standing. A touch that breaks it returns true.
    EXPECT_FALSE(touched->SetCollide());
    EXPECT_TRUE(touched->IsDirty());
    EXPECT_FALSE(touched->SetCollide()) << "a second touch does nothing";
    EXPECT_EQ(run->sounds, std::vector<std::string>{"Collide"});
    // Thirty frames give the blink time to finish, while the head creeps only 0.3 units and does
    // not reach the ring.
    for (int i = 0; i < 30; ++i) Frame(z += 0.01f);
    EXPECT_EQ(touched->m_obRenderer->material().color(), run->hit) << "blinked into the hit colour";

    // Pass the touched ring: counted, not scored, left standing.
    float ringZ = touched->transform().position().z;
    while (z < ringZ + 1) Frame(z += 0.5f);
    EXPECT_EQ(run->passed, 1);
    EXPECT_TRUE(run->scored.empty());
    EXPECT_FALSE(touched->m_movOut);

    // In fever the next clean pass burns the ring.
    run->perfectCount = 4;
    // Needed before front(), which is undefined on an empty list.
    ASSERT_FALSE(track->m_currentObs.empty());
    // The pointer is taken now because passing removes the ring from m_currentObs.
    SDObstacle* next = track->m_currentObs.front().get();
    // The search does not report the inactive pooled copy, so this counts the sets now in flight.
    auto flying = [] { return platform::Engine::Current().FindObjectsOfType<content::BrokenPiecesSet>().size(); };
    // Counted before the burn, so an equal count afterwards shows that the pieces were reused and
    // not created.
    const size_t objects = platform::Engine::Current().objectCount();
    ASSERT_EQ(flying(), 0u);
    while (z < next->transform().position().z + 1) Frame(z += 0.5f);
    EXPECT_FALSE(next->gameObject().activeSelf());
    EXPECT_EQ(run->sounds.back(), "FireBurn");
    EXPECT_EQ(run->fireColorCalls.back(), true) << "burnt through, not hit";
    ASSERT_EQ(flying(), 1u) << "broken pieces flew off";
    auto* pieces = platform::Engine::Current().FindObjectOfType<content::BrokenPiecesSet>();
    EXPECT_LT(glm::distance(pieces->transform().position(), next->transform().position()), 3.f)
        << "they start where the ring was";
    EXPECT_EQ(platform::Engine::Current().objectCount(), objects) << "a pooled copy, not a new object";

    // One push flings each piece back along the track, free of gravity, spinning about the track axis.
    const platform::Vector3 home = pieces->transform().GetChild(0)->localPosition();
    // The head stands still until the pieces are gone, so this value also fixes where the begin
    // marker is for the check below.
    const float headZ = z;
    Frame(z);
    Frame(z);
    for (platform::Transform* piece : pieces->transform().children()) {
        auto* body = piece->gameObject().GetComponent<platform::Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_FALSE(body->useGravity());
        EXPECT_LT(body->velocity().z, -10.f) << piece->gameObject().name();
        EXPECT_NEAR(body->velocity().y, 0.f, 0.5f) << "nothing pulls it down";
        const platform::Vector3 spin = body->angularVelocity();
        EXPECT_GT(std::abs(spin.z), 1.f);
        EXPECT_NEAR(spin.x, 0.f, 1e-3f);
        EXPECT_NEAR(spin.y, 0.f, 1e-3f);
    }
    // Each switches itself off at the begin marker; then the copy goes back for the next ring to reuse.
    for (int i = 0; i < 120 && flying() > 0; ++i) Frame(z);
    // The loop above gives up after 120 frames, so a piece that never reaches the marker fails
    // here instead of hanging the test.
    EXPECT_EQ(flying(), 0u);
    // The marker is 23 behind the head, and the check allows one unit of slack.
    for (platform::Transform* piece : pieces->transform().children())
        EXPECT_LE(piece->position().z, headZ - 23 + 1.f) << "switched off at the marker, not before";
    // The fever is still on from the count set earlier, so this ring burns as well and needs the
    // pooled copy again.
    SDObstacle* third = track->m_currentObs.front().get();
    while (z < third->transform().position().z + 1) Frame(z += 0.5f);
    ASSERT_EQ(flying(), 1u);
    EXPECT_EQ(platform::Engine::Current().FindObjectOfType<content::BrokenPiecesSet>(), pieces);
    EXPECT_LT(glm::distance(pieces->transform().position(), third->transform().position()), 3.f);
    EXPECT_LT(glm::distance(pieces->transform().GetChild(0)->localPosition(), home), 0.5f)
        << "thrown afresh from the ring's shape, not from where they fell";
    EXPECT_EQ(platform::Engine::Current().objectCount(), objects);
}

TEST_F(LevelTrack, SegmentsRecycleToTheFrontWithCleanSurfaces) {
    track->SetUpLevel(Plain(10), twoColours);
    EXPECT_EQ(track->m_currentPipe, 6);
    SDPipeElement* first = track->m_pipes[0].get();
    // Leaves a mark on the first segment's surface, so that the white pixel after recycling proves
    // the surface was wiped.
    first->m_indentDraw->DrawAt(100, 100);
    EXPECT_NE(first->m_indentDraw->targetTexture->GetPixel(100, 100), platform::Color::White());
    // The limit of 400 ends the loop if the segment is not recycled, and the next check then
    // fails.
    float z = 0;
    while (track->m_pipes[0].get() == first && z < 400) Frame(z += 1);
    EXPECT_EQ(track->m_pipes.back().get(), first);
    // Slots 1 to 6 were filled at set-up, so the first recycled segment goes to slot 7, at 699.3.
    EXPECT_NEAR(first->transform().localPosition().z, 99.9f * 7, 1e-2f);
    EXPECT_EQ(first->m_indentDraw->targetTexture->GetPixel(100, 100), platform::Color::White());
    for (; z < 1200; z += 1) Frame(z);
    // The count stops at the level's ten segments, however far the head runs on.
    EXPECT_EQ(track->m_currentPipe, 10);
    // Placed segments never overlap and run in order; those left behind switch off.
    float prev = -1e9f;
    for (const auto& p : track->m_pipes) {
        float pz = p->transform().localPosition().z;
        EXPECT_GT(pz, prev);
        prev = pz;
    }
    int off = 0;
    // Adds one for each segment that is switched off.
    for (const auto& p : track->m_pipes) off += !p->gameObject().activeSelf();
    EXPECT_GT(off, 0);
}

TEST_F(LevelTrack, RecolourNumbersActiveRingsFirstAndTrailFlagsReadOnce) {
    track->SetUpLevel(Plain(5), twoColours);
    float z = 0;
    while (track->m_currentObs.size() < 2) Frame(z += 0.5f);
    std::vector<ColorParten> three{{"C", {platform::Color(1, 1, 0), platform::Color(0, 1, 1), platform::Color(1, 0, 1)}}};
    track->ChangeColor(three);
    // Recolouring numbers the rings afresh from 0, awake ones first. These two are 0 and 1, and
    // both give 0 when divided by 3.
    EXPECT_EQ(track->m_currentObs[0]->m_color, three[0].Colors[0]);
    EXPECT_EQ(track->m_currentObs[1]->m_color, three[0].Colors[0]);
    // Active 2 + pending: pending ring 1 is number 3, the second colour.
    EXPECT_EQ(track->m_obstacles[1]->m_color, three[0].Colors[1]);

    EXPECT_FALSE(track->IsJustDraw());
    // A stamp on any one segment is enough, and asking clears the flag, so a caller must keep the
    // answer if it needs it twice.
    track->m_pipes[2]->m_indentDraw->m_justDraw = true;
    EXPECT_TRUE(track->IsJustDraw());
    EXPECT_FALSE(track->IsJustDraw()) << "once per stamp";
    // The end piece is held apart from m_pipes, so it has to be asked separately.
    track->m_endPipe->m_indentDraw->m_justDraw = true;
    EXPECT_TRUE(track->IsJustDraw());
}

} // namespace
