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

// A body segment: the ball (pulsed holder with one look per skin) and the anchor the next segment follows.
Prefab SegmentPrefab() {
    return Prefab("SnakeSegment", [](GameObject& root) {
        GameObject* holder = Child(root.transform(), "Holder");
        auto* skin = holder->AddComponent<SDSnakeBodySkin>();
        const SharedMaterials& mats = Materials();
        static const MeshPtr ball = MeshBuilder::Sphere(L::SEGMENT_RADIUS, 16, 10); // shared by every segment
        for (size_t i = 0; i < mats.skins.size(); ++i) {
            GameObject* look = Child(holder->transform(), ("Skin" + std::to_string(i)).c_str());
            AddMesh(*look, ball, mats.skins[i]);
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
    Rig rig;
    GameObject* playerGo = Child(root, "Player", {0, 0, L::START_Z});
    auto* player = playerGo->AddComponent<SDPlayer>();
    player->m_speedFactor =
        L::SPEED_FACTOR_AT_1080 * 1080.f / static_cast<float>(std::max(1, Screen::width()));

    // The pivot on the axis runs forward and spins; the head body rides under it on the wall.
    GameObject* pivot = Child(playerGo->transform(), "Pivot");
    auto* pivotBody = pivot->AddComponent<Rigidbody>();
    pivotBody->SetUseGravity(false);
    pivotBody->SetConstraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionY |
                              RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationY);
    pivotBody->SetMaxAngularVelocity(L::PIVOT_MAX_SPIN);
    pivotBody->SetAngularDrag(L::PIVOT_ANGULAR_DRAG);
    pivotBody->SetDrag(0);

    GameObject* headBody = Child(pivot->transform(), "HeadBody", {0, -L::HEAD_RIDE_RADIUS, 0});
    headBody->SetTag("Player");
    auto* headRb = headBody->AddComponent<Rigidbody>();
    headRb->SetKinematic(true);
    headRb->SetUseGravity(false);
    headBody->AddComponent<SphereCollider>(L::HEAD_RADIUS);
    headBody->AddComponent<SDCollitionDetect>();
    auto* indent = headBody->AddComponent<IndentActor>();
    indent->m_player = [p = Ref<SDPlayer>(player)] { return p ? p->GetDownVector() : Vector3(0, -1, 0); };
    GameObject* anchor = Child(headBody->transform(), "HeadAnchor");

    rig.spawnMarker = &Child(pivot->transform(), "SpawnMarker", {0, 0, L::SPAWN_AHEAD})->transform();
    rig.beginMarker = &Child(pivot->transform(), "BeginMarker", {0, 0, -L::BEGIN_BEHIND})->transform();

    // The visible head: copies the pivot's z and roll; its model yaws toward where it moves.
    const SharedMaterials& mats = Materials();
    GameObject* graphic = Child(playerGo->transform(), "HeadGraphic");
    GameObject* model = Child(graphic->transform(), "HeadModel", {0, -L::HEAD_RIDE_RADIUS, 0});
    GameObject* tilt = Child(model->transform(), "HeadTilt");
    AddMesh(*tilt, MeshBuilder::Sphere(L::HEAD_RADIUS * 1.1f, 24, 16), mats.ball);
    // Big eyes on top of the head (its local up faces the axis, where the camera is), looking ahead.
    static const MeshPtr eyeBall = MeshBuilder::Sphere(0.19f, 14, 10),
                         pupil = MeshBuilder::Sphere(0.1f, 10, 8);
    for (float side : {-1.f, 1.f}) {
        GameObject* eye = Child(tilt->transform(), "Eye", {side * 0.23f, 0.42f, 0.12f});
        AddMesh(*eye, eyeBall, mats.eyeWhite);
        GameObject* dot = Child(eye->transform(), "Pupil", {side * 0.02f, 0.07f, 0.12f});
        AddMesh(*dot, pupil, mats.eyePupil);
    }
    GameObject* fever = Child(model->transform(), "FeverHead");
    AddMesh(*fever, MeshBuilder::Sphere(L::HEAD_RADIUS * 1.3f, 20, 14), mats.fever);
    // Flames stream back from the fever head; they stay in the world, so they trail behind it.
    GameObject* flames = Child(fever->transform(), "Flames", {0, 0.1f, 0});
    auto* fire = flames->AddComponent<ParticleSystem>();
    fire->looping = true;
    fire->rateOverTime = 45;
    fire->startLifetime = MinMaxFloat(0.25f, 0.45f);
    fire->startSpeed = MinMaxFloat(1.f, 2.5f);
    fire->startSize = MinMaxFloat(0.35f, 0.65f);
    fire->startRotation = MinMaxFloat(0, 360);
    fire->startColor = Color(1, 0.8f, 0.25f, 0.95f);
    fire->startColor2 = Color(1, 0.35f, 0.05f, 0.95f);
    fire->endColor = Color(0.9f, 0.2f, 0.1f, 0);
    fire->endSizeScale = 0.3f;
    fire->shape = ParticleSystemShape::Sphere;
    fire->shapeRadius = 0.45f;
    fire->simulationSpace = ParticleSystemSimulationSpace::World;
    fire->material = mats.flame;
    fire->SetMaxParticles(24);

    // Trail dust at both sides of the head and the cracks it leaves in the wall.
    const Color trailColor = GameSkins().pipeSkins.front().m_trailColor;
    rig.head = &headBody->transform();

    GameObject* bodyGo = Child(root, "SnakeBody", {0, 0, L::START_Z});
    auto* body = bodyGo->AddComponent<SDSnakeMovement>();
    GameObject* headSeg = Child(bodyGo->transform(), "HeadSegment");
    GameObject* headSegHolder = Child(headSeg->transform(), "Holder");
    GameObject* headPrev = Child(headSeg->transform(), "Prev", {0, 0, -L::SEGMENT_SPACING});
    auto* headTarget = headSeg->AddComponent<SnakeTarget>();
    headTarget->m_objHolder = &headSegHolder->transform();
    headTarget->m_prevTarget = &headPrev->transform();
    body->m_bodyParts.emplace_back(headTarget);
    body->m_followObj = &anchor->transform();
    body->m_bodyPartTemplate = SegmentPrefab();
    body->m_headObjHolder = &tilt->transform();
    body->m_snakeHeadFeverMode = &fever->transform();
    body->m_levelUpObj = levelUpObj;
    body->m_levelUpText = levelUpText;
    (void)hud;

    player->m_snakeHeadHolder = &pivot->transform();
    player->m_snakeHeadBody = headRb;
    player->m_bodyTest = pivotBody;
    player->m_headGraphic = &graphic->transform();
    player->m_snakeMovement = body;
    rig.player = player;
    rig.body = body;
    (void)trailColor;
    return rig;
}

} // namespace scenes::ingame
