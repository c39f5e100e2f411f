// The shipped ring catalogue: it keeps the generator supplied at every level, its rings are built as
// the collision rules expect, and every gap lets the head through.
#include <gtest/gtest.h>

#include <functional>

#include "content/ColorPatterns.h"
#include "content/ObstacleCatalogue.h"
#include "content/RingRecipes.h"
#include "content/TubeGeometry.h"
#include "gameplay/Randomizer.h"
#include "gameplay/RotLimitObjBehaviour.h"
#include "gameplay/SDDiamondPickup.h"
#include "gameplay/SDLevelEntity.h"
#include "gameplay/SDObstacle.h"
#include "gameplay/SDObstacleResources.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"

using namespace Snake;
using platform::Vector3;
namespace G = content::TubeGeometry;

namespace {

// Closest point on triangle abc to p (Ericson, Real-Time Collision Detection 5.1.5).
Vector3 ClosestOnTriangle(Vector3 p, Vector3 a, Vector3 b, Vector3 c) {
    // Tries the three corners and three edges before the face. The dot products d1 to d6 measure p
    // from each corner along ab and ac, and every early return lets the later tests assume that
    // region is ruled out, so their order matters.
    Vector3 ab = b - a, ac = c - a, ap = p - a;
    float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    Vector3 bp = p - b;
    float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    float vc = d1 * d4 - d3 * d2;
    // Nearest to edge ab. With a (0,0,0), b (2,0,0), c (0,2,0) and p (1,-1,0), d1 is 2, d3 is -2
    // and vc is -8, so the point lies 2 / 4 of the way along: (1,0,0).
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    Vector3 cp = p - c;
    float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // Above the face, va, vb and vc are the unscaled weights of the corners. For the same triangle
    // and p (0.5,0.5,1) they are 8, 4 and 4, so b and c each get a quarter and the result is
    // (0.5,0.5,0).
    float denom = 1.f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

// Distance from a point in the ring's frame to the collider mesh of a part.
float DistanceToPart(const platform::Transform& ringRoot, const platform::MeshCollider& col, Vector3 p) {
    const platform::Mesh& m = *col.sharedMesh();
    // Takes a vertex from the part to the world and on into the ring's frame, so the ring's own
    // place in the world drops out. It is read on each call, so a blade turned beforehand is
    // measured where it now stands.
    platform::Matrix4 toRing = ringRoot.worldToLocalMatrix() * col.transform().localToWorldMatrix();
    // Also the result for a mesh without triangles, which then counts as far away.
    float best = 1e9f;
    // Writing t + 2 < size avoids size - 2, which would wrap round for an empty index list.
    for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
        Vector3 v[3];
        for (int k = 0; k < 3; ++k) v[k] = Vector3(toRing * platform::Vector4(m.vertices[m.triangles[t + k]], 1));
        best = std::min(best, glm::length(p - ClosestOnTriangle(p, v[0], v[1], v[2])));
    }
    return best;
}

// A failed ASSERT in SetUp makes gtest skip the test body, so the tests can use def and resources
// unchecked.
class Catalogue : public ::testing::Test {
protected:
    void SetUp() override {
        std::string err;
        auto cat = content::ObstacleCatalogue::Load(&err);
        ASSERT_TRUE(cat) << err;
        def = *cat;
        resources = platform::GameObject::Create("Res")->AddComponent<SDObstacleResources>();
        content::RingRecipes::Install(*resources, def);
    }
    // Constructed before SetUp runs, which creates game objects in it. The resources pointer below
    // is not owned by the fixture.
    platform::Engine engine;
    content::CatalogueDef def;
    SDObstacleResources* resources = nullptr;
};

TEST_F(Catalogue, EveryLevelUpTo1000HasTwoCandidatesAndATrap) {
    int traps = 0;
    // Each starts at the far end of the scale, so the exact checks for 0 and 10 fail unless some
    // ring really has that difficulty.
    float lo = 10, hi = 0;
    for (const auto& ob : resources->m_obstacles) {
        ASSERT_TRUE(ob);
        traps += ob->m_trapNumber > 0;
        lo = std::min(lo, ob->m_diff);
        hi = std::max(hi, ob->m_diff);
    }
    EXPECT_GE(resources->m_obstacles.size(), 14u);
    EXPECT_GE(traps, 5);
    EXPECT_EQ(lo, 0.f);
    EXPECT_EQ(hi, 10.f);
    for (int id = 0; id <= 1000; ++id) {
        // The same step from level to candidates for 1001 levels: the difficulty is clamped to
        // 0..1 before GetList picks the rings. A template edit that thins out one stretch of
        // difficulty shows up here with its level number.
        float d = platform::Mathf::Clamp01(Randomizer::GetDiff(static_cast<float>(id)));
        auto list = resources->GetList(d);
        int listTraps = 0;
        for (auto* o : list) listTraps += o->m_trapNumber > 0;
        EXPECT_GE(list.size(), 2u) << "level " << id;
        EXPECT_GE(listTraps, 1) << "level " << id << " Dont have obstacles";
    }
    // Whole levels are built for a sample only; BuildLevel's own message explains a failure.
    for (int id : {0, 1, 2, 50, 152, 300, 1000}) {
        std::string err;
        EXPECT_TRUE(SDLevelEntity::BuildLevel(id, *resources, &err)) << err;
    }
}

TEST_F(Catalogue, RingsAreBuiltAsTheCollisionRulesExpect) {
    // Index -1 is the finish ring. The cast is needed: compared with an unsigned size, -1 would
    // turn into a huge number and the loop would not run at all.
    for (int index = -1; index < static_cast<int>(resources->m_obstacles.size()); ++index) {
        SDObstacle* ob = resources->GetObjByIndex(index);
        ASSERT_TRUE(ob);
        const auto& d = index < 0 ? def.finish : def.templates[static_cast<size_t>(index)];
        platform::GameObject& root = ob->gameObject();
        SCOPED_TRACE(d.name);
        EXPECT_EQ(ob->m_isEndGame, index < 0);
        EXPECT_EQ(ob->slotCount(), static_cast<int>(d.gaps.size()));
        ASSERT_TRUE(ob->m_obRenderer);
        // The main renderer must not wear the deadly material, which marks the DeathObj parts.
        EXPECT_NE(ob->m_obRenderer->sharedMaterial(), content::RingRecipes::DeadlyMaterial());

        int deadly = 0, solid = 0, markers = 0;
        for (auto* col : root.GetComponentsInChildren<platform::Collider>(true)) {
            auto& go = col->gameObject();
            if (go.tag() == "Obstacle") {
                ++solid;
                EXPECT_EQ(go.transform().parent(), &root.transform()) << "solid parts sit right under the root";
                EXPECT_FALSE(col->isTrigger());
            } else if (go.tag() == "DeathObj") {
                ++deadly;
                auto* r = go.GetComponent<platform::MeshRenderer>();
                ASSERT_TRUE(r);
                EXPECT_EQ(r->sharedMaterial(), content::RingRecipes::DeadlyMaterial());
            } else if (go.tag() == "Diamond") {
                EXPECT_TRUE(col->isTrigger());
                // The collider sits on a child and the pickup component on its parent. The child's
                // distance from the parent's origin must be the radius the head rides at, or the
                // head would miss the diamond.
                auto* slot = go.transform().parent()->gameObject().GetComponent<SDDiamondPickup>();
                EXPECT_TRUE(slot);
                EXPECT_NEAR(glm::length(go.transform().localPosition()), G::HEAD_RIDE_RADIUS, 1e-4f);
            } else if (go.tag() == "WinMarker") {
                ++markers;
                EXPECT_TRUE(col->isTrigger());
                auto* box = dynamic_cast<platform::BoxCollider*>(col);
                ASSERT_TRUE(box);
                // The marker must span the tube's full inner width in both directions, so the head
                // crosses it whatever its roll.
                EXPECT_GE(box->size().x, 2 * G::INNER_RADIUS);
                EXPECT_GE(box->size().y, 2 * G::INNER_RADIUS);
            } else {
                // A collider with any other tag fails here, so a new kind of part needs its own
                // branch.
                ADD_FAILURE() << "untagged collider " << go.name();
            }
        }
        EXPECT_GT(solid, 0);
        // Deadly parts and the trap number must agree both ways, since the supply test above
        // counts traps by m_trapNumber alone.
        EXPECT_EQ(deadly > 0, ob->m_trapNumber > 0);
        EXPECT_EQ(markers, index < 0 ? 1 : 0);
        EXPECT_EQ(root.GetComponentsInChildren<RotLimitObjBehaviour>(true).size(), d.swings.size());
    }
}

// A head sphere riding at its radius, centred on a gap's roll, clears every solid and deadly part,
// with each blade anywhere along its swing.
TEST_F(Catalogue, EveryGapLetsTheHeadThrough) {
    for (int index = -1; index < static_cast<int>(resources->m_obstacles.size()); ++index) {
        SDObstacle* ob = resources->GetObjByIndex(index);
        platform::Transform& root = ob->transform();
        std::vector<platform::MeshCollider*> parts;
        for (auto* col : root.gameObject().GetComponentsInChildren<platform::MeshCollider>(true))
            if (col->gameObject().tag() == "Obstacle" || col->gameObject().tag() == "DeathObj") parts.push_back(col);
        auto blades = root.gameObject().GetComponentsInChildren<RotLimitObjBehaviour>(true);
        for (float phase : {-1.f, -0.5f, 0.f, 0.5f, 1.f}) {
            // m_angle holds the centre in x and the swing to either side in y. With 60 and 40 the
            // five phases put the blade at 20, 40, 60, 80 and 100 degrees.
            for (auto* b : blades) b->transform().SetLocalEulerAngles({0, 0, b->m_angle.x + b->m_angle.y * phase});
            for (int s = 0; s < ob->slotCount(); ++s) {
                // Probes ahead of, at and behind the ring's middle, because the parts have depth
                // along the track.
                for (float along : {-0.45f, 0.f, 0.45f}) {
                    Vector3 head = G::DirectionAt(ob->slotRoll(s)) * G::HEAD_RIDE_RADIUS + Vector3(0, 0, along);
                    for (auto* part : parts)
                        EXPECT_GT(DistanceToPart(root, *part, head), G::HEAD_RADIUS)
                            << root.gameObject().name() << " slot " << s << " part " << part->gameObject().name()
                            << " phase " << phase;
                }
            }
        }
        // The same probe does see a wall: half way between two gaps (or opposite a single one) is blocked
        // when the blades rest at their centres.
        for (auto* b : blades) b->transform().SetLocalEulerAngles({0, 0, b->m_angle.x});
        // Gaps at 0 and 180 are probed at 90. This takes slots 0 and 1 to be neighbours with a
        // wall between them.
        float between = ob->slotCount() > 1 ? (ob->slotRoll(0) + ob->slotRoll(1)) / 2 : ob->slotRoll(0) + 180.f;
        Vector3 head = G::DirectionAt(between) * G::HEAD_RIDE_RADIUS;
        float nearest = 1e9f;
        // If no part were found, the distance would stay at 1e9 and this check would fail, while
        // the clearance loop above would have passed without testing anything.
        for (auto* part : parts) nearest = std::min(nearest, DistanceToPart(root, *part, head));
        EXPECT_LT(nearest, G::HEAD_RADIUS) << root.gameObject().name();
    }
}

TEST(CatalogueParse, RejectsCataloguesThatBreakTheRules) {
    const std::string finish = R"("finish": {"name": "F", "gaps": [{"at": 0, "width": 50}]})";
    // Wraps the template in a catalogue with a sound finish, so the template is the only cause for
    // refusal.
    auto with = [&](const std::string& tmpl) { return "{" + finish + R"(, "templates": [)" + tmpl + "]}"; };
    struct Case { std::string json; const char* reason; };
    // A gap's width is centred on its angle. Gaps of 60 at 0 and 40 cover -30..30 and 10..70, so
    // they overlap. The deadly arc 350..380 runs across roll 0 into the gap -25..25, and the blade
    // centred on 60 swings 40 down to 20, inside the gap's edge at 25.
    for (const Case& c : {
             Case{"not json", "not a JSON object"},
             Case{R"({"templates": [{"name": "A", "gaps": [{"at": 0, "width": 50}]}]})", "no finish"},
             Case{with(R"({"name": "A", "gaps": [{"at": 0, "width": 20}]})"), "degrees wide"},
             Case{with(R"({"name": "A", "gaps": []})"), "no gap"},
             Case{with(R"({"name": "A", "gaps": [{"at": 0, "width": 60}, {"at": 40, "width": 60}]})"), "overlap"},
             Case{with(R"({"name": "A", "trap": 1, "gaps": [{"at": 0, "width": 50}],
                         "deadly": [{"from": 350, "to": 380}]})"), "reaches a gap"},
             Case{with(R"({"name": "A", "trap": 1, "gaps": [{"at": 0, "width": 50}],
                         "swing": [{"centre": 60, "amplitude": 40, "width": 10}]})"), "sweeps into a gap"},
             Case{with(R"({"name": "A", "trap": 0, "gaps": [{"at": 0, "width": 50}],
                         "deadly": [{"from": 90, "to": 120}]})"), "trap count"},
             Case{with(R"({"name": "A", "diff": 11, "gaps": [{"at": 0, "width": 50}]})"), "difficulty"},
             Case{with(R"({"name": "A", "gaps": [{"at": 0, "width": 50}]}, {"name": "A", "gaps": [{"at": 0, "width": 50}]})"),
                  "two templates"},
         }) {
        std::string err;
        EXPECT_FALSE(content::ObstacleCatalogue::Parse(c.json, &err)) << c.json;
        // The reason is checked too, so a catalogue refused for some other fault does not pass.
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    }
}

TEST(CatalogueParse, SolidArcsFillTheBandBetweenGapsAndTraps) {
    content::ObstacleDef d;
    // The gaps take -30..30 and 150..210 and the deadly arc 60..90, which leaves 30..60, 90..150
    // and 210..330 solid.
    d.gaps = {{0, 60}, {180, 60}};
    d.deadly = {{60, 90}};
    auto solid = d.SolidArcs();
    ASSERT_EQ(solid.size(), 3u);
    EXPECT_FLOAT_EQ(solid[0].from, 30);
    EXPECT_FLOAT_EQ(solid[0].to, 60);
    EXPECT_FLOAT_EQ(solid[1].from, 90);
    EXPECT_FLOAT_EQ(solid[1].to, 150);
    EXPECT_FLOAT_EQ(solid[2].from, 210);
    EXPECT_FLOAT_EQ(solid[2].to, 330);
    // The only gap ends at 210 and begins again at 150 + 360 = 510. The arc is kept whole with an
    // end above 360 instead of being split at 0, so users of SolidArcs must accept such angles.
    d.gaps = {{180, 60}};
    d.deadly.clear();
    solid = d.SolidArcs();
    ASSERT_EQ(solid.size(), 1u) << "one arc across roll 0";
    EXPECT_FLOAT_EQ(solid[0].from, 210);
    EXPECT_FLOAT_EQ(solid[0].to, 510);
}

TEST(ColorPatterns, NoPatternColourLooksLikeTheDeadlyRed) {
    platform::Color red = content::RingRecipes::DeadlyMaterial()->color();
    for (const auto* set : {&content::ColorPatterns::Light(), &content::ColorPatterns::Dark()})
        for (const auto& p : *set) {
            ASSERT_FALSE(p.Colors.empty()) << p.Name;
            for (auto c : p.Colors) {
                platform::Color d = c - red;
                // Straight distance in red, green and blue, without alpha. A difference of 0.3 in
                // each channel gives about 0.52 and passes; 0.25 in each gives about 0.43 and
                // fails.
                EXPECT_GT(std::sqrt(d.r * d.r + d.g * d.g + d.b * d.b), 0.5f) << p.Name;
            }
        }
}

} // namespace

// Fever recolours the broken pieces' material; the next engine's run starts from the plain colour.
TEST(RingLook, EachEngineHasItsOwnBrokenPiecesMaterial) {
    // Declared outside the block because the first engine must be gone before the second is made,
    // while its plain colour is still needed for the comparison.
    platform::Color plain;
    {
        platform::Engine first;
        const platform::MaterialPtr m = content::RingRecipes::BrokenMaterial();
        plain = m->color();
        m->SetColor(platform::Color(1, 0, 0));
        // Asks for the material again instead of using m, which shows that both calls reach the
        // same one within an engine.
        EXPECT_EQ(content::RingRecipes::BrokenMaterial()->color(), platform::Color(1, 0, 0)) << "one per engine";
    }
    platform::Engine second;
    EXPECT_EQ(content::RingRecipes::BrokenMaterial()->color(), plain);
}
