// The snake: its segment prefab, the player, the body, markers, camera rig and head.
#include "scenes/IngameSceneParts.h"

#include <string>

#include "content/RingRecipes.h"
#include "fx/CombineEffect.h"
#include "fx/ZuvAudioManager.h"
#include "fx/ZuvMusicSave.h"
#include "fx/ZuvScaleOnEnable.h"
#include "fx/ZuvTextPopup.h"
#include "fx/ZuvTextPopupHandler.h"
#include "gameplay/CameraFollow.h"
#include "gameplay/GravityLevelText.h"
#include "gameplay/IndentActor.h"
#include "gameplay/SDCollitionDetect.h"
#include "gameplay/SDGameManager.h"
#include "gameplay/SDLevelManager.h"
#include "gameplay/SDLevelProgressMeter.h"
#include "gameplay/SDLevelSlider.h"
#include "gameplay/SDNumber.h"
#include "gameplay/SDNumberHandler.h"
#include "gameplay/SDPlayer.h"
#include "gameplay/SDSnakeBodySkin.h"
#include "gameplay/SDSnakeMovement.h"
#include "gameplay/SDSnakeSizeNewRecord.h"
#include "gameplay/SDWoodPecker.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UI.h"
#include "progress/UserStorage.h"
#include "scenes/IngameSceneHud.h"
#include "scenes/IngameSceneLayout.h"
#include "scenes/IngameSceneServices.h"
#include "scenes/IngameSceneSkins.h"
#include "scenes/IngameSceneSounds.h"
#include "scenes/IngameSceneTrack.h"
#include "ui/MenuServices.h"
#include "services/MenuSystem.h"

namespace scenes::ingame {

using namespace platform;
using namespace Snake;
namespace L = IngameLayout;

// --- Snake -------------------------------------------------------------------------------------------

namespace {

// One tongue of fire along +z: a six-sided spike, white-hot at the root, orange, then red at the tip.
MeshPtr FlameTongue() {
    // Built on the first call and shared by every tongue after that, so changing its vertices
    // would change all of them. It holds three rings of six vertices plus the tip, 19 in all.
    static const MeshPtr mesh = [] {
        auto m = std::make_shared<Mesh>();
        m->name = "FlameTongue";
        constexpr int SIDES = 6;
        // The spike is one unit long and one unit wide at the root, so a tongue's local scale
        // reads directly as its width and length.
        const struct {
            float z, r;
            Color c;
        } rings[] = {{0, 0.5f, Color(1, 0.95f, 0.65f)}, {0.4f, 0.42f, Color(1, 0.62f, 0.12f)},
                     {0.75f, 0.2f, Color(0.98f, 0.3f, 0.06f)}};
        for (const auto& ring : rings)
            for (int k = 0; k < SIDES; ++k) {
                const float a = k * 6.2831853f / SIDES;
                m->vertices.push_back({std::cos(a) * ring.r, std::sin(a) * ring.r, ring.z});
                m->colors.push_back(ring.c);
            }
        // Taken before the tip is pushed, so it is the tip's own index: 3 * 6 = 18.
        const uint32_t tip = static_cast<uint32_t>(m->vertices.size());
        m->vertices.push_back({0, 0, 1});
        m->colors.push_back(Color(0.85f, 0.12f, 0.04f));
        // Joins each ring to the next with two triangles per side. The modulo closes the loop: for
        // r = 1, k = 5, a is 11 and b wraps to 6, giving triangles 11-6-12 and 11-12-17.
        for (uint32_t r = 0; r < 2; ++r)
            for (uint32_t k = 0; k < SIDES; ++k) {
                const uint32_t a = r * SIDES + k, b = r * SIDES + (k + 1) % SIDES;
                m->triangles.insert(m->triangles.end(), {a, b, b + SIDES, a, b + SIDES, a + SIDES});
            }
        // Fans the last ring, vertices 12 to 17, into the tip. The root end gets no cap; in
        // BuildSnake its centre lies inside the fever ball.
        for (uint32_t k = 0; k < SIDES; ++k)
            m->triangles.insert(m->triangles.end(), {2 * SIDES + k, 2 * SIDES + (k + 1) % SIDES, tip});
        // The look comes from the vertex colours, so every vertex gets the same uv, just to keep
        // the arrays equally long. Normals come last because they depend on the finished vertices
        // and triangles.
        m->uv.assign(m->vertices.size(), Vector2(0.5f));
        m->RecalculateNormals();
        return m;
    }();
    return mesh;
}

// Sways the fever head's tongues of fire: each stretches and thins on its own beat.
class FeverFlicker : public Component {
public:
    // Sets both the size of the array below and the number of tongues BuildSnake creates, so the
    // two can't drift apart.
    static constexpr int TONGUES = 7;
    // Tongues beyond the limit are ignored. Phases lie 1.7 radians apart, so neighbours don't sway
    // in unison. The transform is only pointed to, not owned; the tongues are children of the
    // object that carries this component.
    void Add(Transform& tongue, float length, float width) {
        if (m_count < TONGUES) m_tongues[m_count++] = {&tongue, length, width, 1.7f * m_count};
    }
    void Update() override {
        m_time += Time().deltaTime;
        for (int i = 0; i < m_count; ++i) {
            const Tongue& t = m_tongues[i];
            // The two sines keep the beat between 0.56 and 1.0. Each tongue has its own main rate,
            // 11 + i radians per second, so the pattern keeps shifting.
            const float beat = 0.78f + 0.16f * std::sin(m_time * (11 + i) + t.phase) +
                               0.06f * std::sin(m_time * 23 + t.phase * 2);
            // Length follows the beat while x moves against it: at beat 1.0 a tongue has its full
            // length and 0.9 of its width, at 0.56 it has 0.56 of its length and about 1.08 of its
            // width. The y width stays fixed.
            if (t.transform) t.transform->SetLocalScale({t.width * (1.3f - beat * 0.4f), t.width, t.length * beat});
        }
    }

private:
    struct Tongue {
        Transform* transform = nullptr;
        float length = 1, width = 1, phase = 0;
    };
    Tongue m_tongues[TONGUES];
    int m_count = 0;
    float m_time = 0;
};

} // namespace

// A body segment: the ball (pulsed holder with one look per skin) and the anchor the next segment follows.
Prefab SegmentPrefab() {
    // Holder carries the looks and Prev is its sibling, so pulsing the holder's scale doesn't
    // shift the point the next segment follows.
    return Prefab("SnakeSegment", [](GameObject& root) {
        GameObject* holder = Child(root.transform(), "Holder");
        auto* skin = holder->AddComponent<SDSnakeBodySkin>();
        const SharedMaterials& mats = Materials();
        static const MeshPtr ball = MeshBuilder::Sphere(L::SEGMENT_RADIUS, 16, 10); // shared by every segment
        // Look i wears material i of the shared list, so a skin index means the same in both. The
        // list has to be filled before a segment is built, or the segment gets no looks.
        for (size_t i = 0; i < mats.skins.size(); ++i) {
            GameObject* look = Child(holder->transform(), ("Skin" + std::to_string(i)).c_str());
            AddMesh(*look, ball, mats.skins[i]);
            // All looks start hidden, so nothing of the segment is drawn until one of them is
            // switched on.
            look->SetActive(false);
            skin->m_skins.emplace_back(look);
        }
        GameObject* prev = Child(root.transform(), "Prev", {0, 0, -L::SEGMENT_SPACING});
        auto* t = root.AddComponent<SnakeTarget>();
        t->m_objHolder = &holder->transform();
        t->m_prevTarget = &prev->transform();
        t->m_skin = skin;
    });
}

Rig BuildSnake(Transform& root, Transform& hud, Label* levelUpText, GameObject* levelUpObj) {
    // Builds two separate trees under the root: Player, with the physics pivot and the visible
    // head, and SnakeBody, with the chain of segments. They meet only through references, mainly
    // HeadAnchor, which the body follows. Both start at START_Z so that head and chain line up.
    Rig rig;
    GameObject* playerGo = Child(root, "Player", {0, 0, L::START_Z});
    auto* player = playerGo->AddComponent<SDPlayer>();
    // The factor shrinks as the screen gets wider: a width of 540 doubles the 1080 value and 2160
    // halves it. The max guards against dividing by a width of zero. It is read once, when the
    // scene is built.
    player->m_speedFactor =
        L::SPEED_FACTOR_AT_1080 * 1080.f / static_cast<float>(std::max(1, Screen::width()));

    // The pivot on the axis runs forward and spins; the head body rides under it on the wall.
    GameObject* pivot = Child(playerGo->transform(), "Pivot");
    auto* pivotBody = pivot->AddComponent<Rigidbody>();
    pivotBody->SetUseGravity(false);
    // Only travel along z and roll around z stay free. That keeps the pivot on the tube's axis, so
    // rolling it swings the head around the wall at a constant radius; a quarter turn takes the
    // head from the bottom to the side.
    pivotBody->SetConstraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionY |
                              RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationY);
    pivotBody->SetMaxAngularVelocity(L::PIVOT_MAX_SPIN);
    pivotBody->SetAngularDrag(L::PIVOT_ANGULAR_DRAG);
    // Without linear drag the forward speed doesn't bleed away; the angular drag above slows only
    // the spin.
    pivotBody->SetDrag(0);

    GameObject* headBody = Child(pivot->transform(), "HeadBody", {0, -L::HEAD_RIDE_RADIUS, 0});
    headBody->SetTag("Player");
    auto* headRb = headBody->AddComponent<Rigidbody>();
    // Kinematic, because the head's place comes from the pivot it hangs under, not from forces of
    // its own.
    headRb->SetKinematic(true);
    headRb->SetUseGravity(false);
    headBody->AddComponent<SphereCollider>(L::HEAD_RADIUS);
    headBody->AddComponent<SDCollitionDetect>();
    auto* indent = headBody->AddComponent<IndentActor>();
    // Holds a Ref and tests it on each call, so the indent still gets a direction, plain down,
    // when the player is gone.
    indent->m_player = [p = Ref<SDPlayer>(player)] { return p ? p->GetDownVector() : Vector3(0, -1, 0); };
    GameObject* anchor = Child(headBody->transform(), "HeadAnchor");

    // Both markers are children of the pivot, not of the head, so they stay on the axis while
    // keeping a fixed distance ahead of and behind the snake.
    rig.spawnMarker = &Child(pivot->transform(), "SpawnMarker", {0, 0, L::SPAWN_AHEAD})->transform();
    rig.beginMarker = &Child(pivot->transform(), "BeginMarker", {0, 0, -L::BEGIN_BEHIND})->transform();

    // The visible head: copies the pivot's z and roll; its model yaws toward where it moves.
    const SharedMaterials& mats = Materials();
    // A sibling of the pivot rather than a child, so it doesn't inherit the pivot's motion. The
    // levels split the work: HeadGraphic sits on the axis, HeadModel drops to the wall, and
    // HeadTilt carries the ball and eyes.
    GameObject* graphic = Child(playerGo->transform(), "HeadGraphic");
    GameObject* model = Child(graphic->transform(), "HeadModel", {0, -L::HEAD_RIDE_RADIUS, 0});
    GameObject* tilt = Child(model->transform(), "HeadTilt");
    // Drawn 10% larger than the sphere collider on HeadBody, so the visible ball reaches slightly
    // beyond what can be hit.
    AddMesh(*tilt, MeshBuilder::Sphere(L::HEAD_RADIUS * 1.1f, 24, 16), mats.ball);
    // Big eyes on top of the head (its local up faces the axis, where the camera is), looking ahead.
    static const MeshPtr eyeBall = MeshBuilder::Sphere(0.19f, 14, 10),
                         pupil = MeshBuilder::Sphere(0.1f, 10, 8);
    for (float side : {-1.f, 1.f}) {
        GameObject* eye = Child(tilt->transform(), "Eye", {side * 0.23f, 0.42f, 0.12f});
        AddMesh(*eye, eyeBall, mats.eyeWhite);
        // The pupil's centre lies about 0.14 from the eye's centre, so with its radius of 0.1 it
        // sticks out some 0.05 beyond the 0.19 eyeball instead of vanishing inside it.
        GameObject* dot = Child(eye->transform(), "Pupil", {side * 0.02f, 0.07f, 0.12f});
        AddMesh(*dot, pupil, mats.eyePupil);
    }
    // Hangs beside HeadTilt, not under it, so the body can handle the normal and the fever head
    // separately. Its radius of 1.3 against 1.1 encloses the normal ball.
    GameObject* fever = Child(model->transform(), "FeverHead");
    AddMesh(*fever, MeshBuilder::Sphere(L::HEAD_RADIUS * 1.3f, 20, 14), Materials().feverBall);
    // A crown of swaying tongues of fire over the back of the head, and sparks of flame rising from it.
    auto* flicker = fever->AddComponent<FeverFlicker>();
    for (int i = 0; i < FeverFlicker::TONGUES; ++i) {
        // Spreads the tongues evenly from -1.2 to 1.2 in steps of 0.4, with i = 3 in the middle at
        // 0. The cast keeps the division from truncating to whole numbers.
        const float side = (static_cast<float>(i) / (FeverFlicker::TONGUES - 1) * 2 - 1) * 1.2f; // radians
        // Points up and back, fanning sideways: the middle tongue gets (0, 1.1, -0.9) before
        // normalising, the outer ones about (±0.84, 0.74, -0.9).
        const Vector3 out = Normalized(Vector3(std::sin(side) * 0.9f, 1.1f - 0.3f * std::abs(side), -0.9f));
        GameObject* tongue = Child(fever->transform(), "Tongue", out * (L::HEAD_RADIUS * 1.05f));
        // Turns the spike's +z outward. The z axis can serve as the up hint because the direction
        // always has a clear upward part and so never runs parallel to it.
        tongue->transform().SetLocalRotation(LookRotation(out, {0, 0, 1}));
        AddMesh(*tongue, FlameTongue(), Materials().flameTongue);
        // The middle tongue is the longest at 0.70, and the length falls evenly to 0.45 at both
        // ends, which gives the crown its shape.
        flicker->Add(tongue->transform(), 0.45f + 0.25f * (1 - std::abs(side) / 1.2f), 0.5f);
    }
    GameObject* flames = Child(fever->transform(), "Flames", {0, 0.35f, -0.2f});
    flames->transform().SetLocalRotation(LookRotation(Normalized(Vector3(0, 1, -0.6f)), {0, 0, 1}));
    auto* fire = flames->AddComponent<ParticleSystem>();
    fire->looping = true;
    fire->rateOverTime = 50;
    fire->startLifetime = MinMaxFloat(0.25f, 0.45f);
    fire->startSpeed = MinMaxFloat(1.5f, 3.f);
    fire->startSize = MinMaxFloat(0.3f, 0.55f);
    fire->startRotation = MinMaxFloat(0, 360);
    fire->startColor = Color(1, 0.85f, 0.3f, 0.95f);
    fire->startColor2 = Color(1, 0.4f, 0.05f, 0.95f);
    // Zero alpha at the end lets the flames fade out while they shrink, rather than pop out of
    // view.
    fire->endColor = Color(0.9f, 0.15f, 0.05f, 0);
    fire->endSizeScale = 0.2f;
    fire->shape = ParticleSystemShape::Cone;
    fire->shapeAngle = 30;
    fire->shapeRadius = 0.35f;
    // Carried with the head: in the world they would be left behind the running snake, out of sight.
    fire->simulationSpace = ParticleSystemSimulationSpace::Local;
    fire->material = mats.flame;
    // At 50 a second and at most 0.45 seconds of life, no more than about 23 flames are alive at
    // once, so the cap of 24 hardly ever cuts in. Raise it along with the rate or the lifetime.
    fire->SetMaxParticles(24);

    // Trail dust at both sides of the head and the cracks it leaves in the wall.
    const Color trailColor = GameSkins().pipeSkins.front().m_trailColor;
    // The head given to the other builders is the physics body on the wall, not the drawn model.
    rig.head = &headBody->transform();

    // Kept outside Player, so the chain doesn't turn rigidly with the head.
    GameObject* bodyGo = Child(root, "SnakeBody", {0, 0, L::START_Z});
    auto* body = bodyGo->AddComponent<SDSnakeMovement>();
    // An invisible first link with the same Holder and Prev layout as a real segment. It puts one
    // entry in m_bodyParts from the start, so the first real segment has a Prev to follow. It has
    // no m_skin, since the head is drawn under Player.
    GameObject* headSeg = Child(bodyGo->transform(), "HeadSegment");
    GameObject* headSegHolder = Child(headSeg->transform(), "Holder");
    GameObject* headPrev = Child(headSeg->transform(), "Prev", {0, 0, -L::SEGMENT_SPACING});
    auto* headTarget = headSeg->AddComponent<SnakeTarget>();
    headTarget->m_objHolder = &headSegHolder->transform();
    headTarget->m_prevTarget = &headPrev->transform();
    body->m_bodyParts.emplace_back(headTarget);
    body->m_followObj = &anchor->transform();
    body->m_bodyPartTemplate = SegmentPrefab();
    // The body gets the tilt node, which holds the normal ball and eyes, and the fever head as two
    // separate transforms.
    body->m_headObjHolder = &tilt->transform();
    body->m_snakeHeadFeverMode = &fever->transform();
    body->m_levelUpObj = levelUpObj;
    body->m_levelUpText = levelUpText;
    (void)hud;

    // Mind which body is which: m_snakeHeadBody is the kinematic one on the wall, while m_bodyTest
    // is the pivot's, the one that physics moves and spins.
    player->m_snakeHeadHolder = &pivot->transform();
    player->m_snakeHeadBody = headRb;
    player->m_bodyTest = pivotBody;
    player->m_headGraphic = &graphic->transform();
    player->m_snakeMovement = body;
    // The rig only points at objects that live in the scene tree, so it must not be used after
    // they are destroyed.
    rig.player = player;
    rig.body = body;
    (void)trailColor;
    return rig;
}

} // namespace scenes::ingame
