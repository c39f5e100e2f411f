// The trail: rays from the head hit the tube's mesh collider and stamp at the hit's texture coordinate.
#include <gtest/gtest.h>

#include "content/RingRecipes.h"
#include "content/TrackRecipe.h"
#include "content/TubeGeometry.h"
#include "gameplay/FakeRun.h"
#include "gameplay/IndentActor.h"
#include "gameplay/IndentDraw.h"
#include "gameplay/SDLevelEntity.h"
#include "gameplay/SDObstacleResources.h"
#include "gameplay/SDPipeElement.h"
#include "support/SceneFixture.h"

using namespace Snake;
using platform::Vector3;

namespace {

// Moves a head along the tube wall and checks the marks it leaves in the first pipe's texture.
// SetUp builds a real track, places the head at z 40 and steps once so that the actor takes that
// place as the start of its path. Each test then moves the head and steps again, or draws a stamp
// directly, and reads the stamp count and the pixels.
class IndentTrail : public testsupport::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        auto* res = platform::GameObject::Create("Res")->AddComponent<SDObstacleResources>();
        ASSERT_TRUE(content::RingRecipes::InstallFromAssets(*res));
        track = content::TrackRecipe::Build(nullptr, res);
        LevelData d;
        d.PipeLength = 5;
        track->SetUpLevel(d, {});
        head = platform::GameObject::Create("Head");
        // Riding at roll 90: the wall is along +x.
        head->transform().SetPosition({content::TubeGeometry::HEAD_RIDE_RADIUS, 0, 40});
        actor = head->AddComponent<IndentActor>();
        actor->m_player = [] { return Vector3(1, 0, 0); };
        Step(); // colliders pick up the laid-out segments; the actor starts here
    }
    SDLevelEntity* track = nullptr;
    platform::GameObject* head = nullptr;
    IndentActor* actor = nullptr;
};

TEST_F(IndentTrail, StampsEveryDrawDeltaAndKeepsTheRest) {
    IndentDraw* draw = track->m_pipes[0]->m_indentDraw.get(); // spans z -0.1 .. 99.9
    ASSERT_EQ(draw->stampCount(), 0);
    head->transform().SetPosition({content::TubeGeometry::HEAD_RIDE_RADIUS, 0, 40.5f});
    Step();
    // The head moved 0.5 and stamps are 0.2 apart, so they fall at z 40.2 and 40.4.
    EXPECT_EQ(draw->stampCount(), 2) << "rays at 0.2 and 0.4 along the path";
    EXPECT_NEAR(actor->_prevDrawPos.z, 40.4f, 1e-4f) << "0.1 is kept for the next frame";
    // Reading the flag clears it, so the second call gives false although the stamps are still
    // there.
    EXPECT_TRUE(track->IsJustDraw());
    EXPECT_FALSE(track->IsJustDraw());
    Step();
    EXPECT_EQ(draw->stampCount(), 2) << "0.1 left: no stamp yet";
}

TEST_F(IndentTrail, StampLandsAtTheHitTextureCoordinate) {
    IndentDraw* draw = track->m_pipes[0]->m_indentDraw.get();
    platform::Texture& map = *draw->targetTexture;
    // Forgets earlier changes, so the rectangle read below covers this one stamp.
    map.ClearDirty();
    // Exactly one stamp spacing from the start at 40.
    head->transform().SetPosition({content::TubeGeometry::HEAD_RIDE_RADIUS, 0, 40.2f});
    Step();
    ASSERT_EQ(draw->stampCount(), 1);
    // Roll 90 is u = 0.25; the segment's local z = 40.2 - 99.9 gives v = (z + 100) / 100.
    int px = static_cast<int>(std::lround(0.25f * 512)), py = static_cast<int>(std::lround((40.2f - 99.9f + 100.f) / 100.f * 512));
    // Here px is 128 and py is 206: 0.403 of 512, rounded.
    EXPECT_LT(map.GetPixel(px, py).r, 0.8f) << "stamp centre darkened";
    EXPECT_EQ(map.GetPixel(px + 40, py), platform::Color::White()) << "away from the stamp untouched";
    // Holds x, y, width and height, in that order.
    const int* dirty = map.dirtyRect();
    EXPECT_GT(dirty[2], 0);
    EXPECT_LE(dirty[0], px);
    EXPECT_GE(dirty[0] + dirty[2], px);
    EXPECT_LE(dirty[1], py);
    EXPECT_GE(dirty[1] + dirty[3], py);
    EXPECT_LE(dirty[2] * dirty[3], 32 * 32) << "only the stamp's rectangle is marked";
}

TEST_F(IndentTrail, StampsWrapAcrossTheSeam) {
    IndentDraw* draw = track->m_pipes[0]->m_indentDraw.get();
    // Takes pixels, not texture coordinates. Column 1 is so near the edge that the stamp spills
    // over to column 511, its neighbour round the tube.
    draw->DrawAt(1, 256);
    EXPECT_LT(draw->targetTexture->GetPixel(1, 256).r, 0.8f);
    EXPECT_LT(draw->targetTexture->GetPixel(511, 256).r, 1.f) << "the stamp continues past u = 0";
    draw->ResetMe();
    EXPECT_EQ(draw->targetTexture->GetPixel(1, 256), platform::Color::White());
}

} // namespace
