// The game's own track: no two opaque track pieces (tube segments, the end piece) ever stand at the
// same place while a level is played from start to end, whatever its length.
#include <gtest/gtest.h>

#include <cmath>

#include "gameplay/FakeRun.h"
#include "gameplay/SDLevelEntity.h"
#include "gameplay/SDPipeElement.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "scenes/IngameSceneTrack.h"
#include "support/SceneFixture.h"

using namespace Snake;

namespace {

class TrackPieces : public testsupport::SceneFixture {};

// Each length gets a fresh track and run. The head is walked from the start towards the end piece,
// and after each update the z positions of the shown pieces are compared pair by pair.
TEST_F(TrackPieces, NoTwoShownPiecesShareAPlaceAtAnyPointOfALevel) {
    std::vector<ColorParten> colours{{"A", {platform::Color(0, 0, 1)}}};
    for (int length : {1, 3, 5, 6, 7, 12}) {
        platform::GameObject* root = platform::GameObject::Create("Root");
        auto pipe = std::make_shared<platform::Material>(platform::Shaders::Tube);
        SDLevelEntity* track = scenes::BuildTrack(root->transform(), pipe, pipe);
        testkit::FakeRun run;
        run.PlaceHead(0);
        LevelData level;
        level.PipeLength = length;
        track->SetUpLevel(level, colours);
        // Read only after SetUpLevel has been given the length; this one value both ends the walk
        // and stands for the end piece in the comparisons.
        const float endZ = track->m_pipeEnd->position().z;
        for (float head = 0; head < endZ; head += 5) {
            // The head moves first, so that OnUpdate works from the position being checked.
            run.PlaceHead(head);
            track->OnUpdate(run);
            // The end piece goes in first, so segments are compared with it as well as with each
            // other.
            std::vector<float> places{endZ};
            for (const auto& seg : track->m_pipes)
                if (seg && seg->gameObject().activeInHierarchy()) places.push_back(seg->transform().position().z);
            for (size_t i = 0; i < places.size(); ++i)
                for (size_t j = i + 1; j < places.size(); ++j)
                    ASSERT_GT(std::fabs(places[i] - places[j]), 1.f)
                        << "level of " << length << " segments, head at " << head << ": two pieces at z "
                        << places[i];
        }
        // This length's objects go before the next track is built.
        platform::DestroyImmediate(&run.begin->gameObject());
        platform::DestroyImmediate(&run.spawn->gameObject());
        platform::DestroyImmediate(&run.head->gameObject());
        platform::DestroyImmediate(&run.rig->gameObject());
        platform::DestroyImmediate(root);
        Step();
    }
}

} // namespace
