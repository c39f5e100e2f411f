// The parts the game scene is built from, shared by its builder files: shared materials, effects,
// the snake rig, the woodpecker and the level digits. Only src/scenes includes this.
#pragma once
#include <initializer_list>
#include <vector>

#include "fx/CombineEffect.h"
#include "gameplay/SDLevelManager.h"
#include "gameplay/SDNumberHandler.h"
#include "gameplay/SDPlayer.h"
#include "gameplay/SDSnakeMovement.h"
#include "gameplay/SDWoodPecker.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Label.h"

namespace scenes::ingame {

using namespace platform;

// --- Materials (IngameSceneMaterials.cpp) ------------------------------------------------------------

GameObject* Child(Transform& parent, const char* name, Vector3 localPos = Vector3(0));
MaterialPtr Lit(Color c, float gloss = 0, Color emission = Color(0, 0, 0, 1));
MaterialPtr Particles(bool additive);
void AddMesh(GameObject& go, MeshPtr mesh, MaterialPtr mat);

// Materials are shared assets: made once, they outlive every scene that uses them.
struct SharedMaterials {
    MaterialPtr ball = Lit(Color::White(), 0.45f);
    MaterialPtr digit = Lit(Color::White(), 0.35f);
    MaterialPtr dust = Particles(false);  // trail dust, tinted by the pipe skin
    MaterialPtr trail = Particles(false); // cracks, tinted by the pipe skin
    // Blended, not added: on the light pipe skins added light would vanish into the bright tube.
    MaterialPtr spark = Particles(false); // bursts take their own colours
    MaterialPtr flame = Particles(false);
    MaterialPtr pipe01 = std::make_shared<Material>(Shaders::Tube);
    MaterialPtr pipe02 = std::make_shared<Material>(Shaders::Tube);
    MaterialPtr eyeWhite = Lit(Color(1, 1, 1), 0.5f, Color(0.25f, 0.25f, 0.25f, 1));
    MaterialPtr eyePupil = Lit(Color(0.05f, 0.05f, 0.08f), 0.9f);
    MaterialPtr feverBall = Lit(Color::White(), 0.3f, Color(0.55f, 0.2f, 0.02f, 1)); // with its fire texture
    MaterialPtr flameTongue = std::make_shared<Material>(Shaders::Unlit);              // vertex colours
    MaterialPtr bird = Lit(Color::FromHex(0x3A6FD8FF), 0.2f);
    MaterialPtr birdBelly = Lit(Color::FromHex(0xF5E6C8FF));
    MaterialPtr crest = Lit(Color::FromHex(0xFF3B3BFF), 0.2f, Color(0.2f, 0.02f, 0.02f, 1));
    MaterialPtr beak = Lit(Color(1, 0.75f, 0.1f), 0.4f);
    std::vector<MaterialPtr> skins; // one per snake skin
};

SharedMaterials& Materials();

// The haze the tube fades into follows the pipe skin in use; the camera clears to the same colour, so the
// far end of the tube melts into it.
class PipeHaze : public Component {
public:
    Ref<Camera> m_camera;

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Apply();
    int m_skin = -1;
};

// --- Effects (IngameSceneEffects.cpp) ----------------------------------------------------------------

struct BurstDef {
    Color a, b;
    int count = 20;
    float speed = 4, size = 0.3f, life = 0.6f;
    float gravity = 0;
    bool ring = false;  // out in a flat ring around the travel axis instead of a ball
    bool local = false; // moves with its parent (the camera) instead of staying in the world
};

// The effects' palette; the broken rings burn in the same fire.
inline const Color FX_GOLD(1, 0.85f, 0.25f), FX_WHITE(1, 1, 1), FX_FIRE(1, 0.45f, 0.1f);

ParticleSystem* AddBurst(GameObject& go, const BurstDef& d);
Zuv::CombineEffect* MakeEffect(Transform& parent, const char* name, const std::vector<BurstDef>& parts);
// The run's one-shot effects, one table row each: the win plays at `winSpot`, the others at `root`.
void BuildRunEffects(Transform& root, Transform& winSpot, Snake::SDLevelManager& lm);
ParticleSystem* MakeTrail(Transform& parent, const char* name, Vector3 at, Color c, float rate);

// --- Snake (IngameSceneSnake.cpp) --------------------------------------------------------------------

struct Rig {
    Snake::SDPlayer* player = nullptr;
    Snake::SDSnakeMovement* body = nullptr;
    Transform* beginMarker = nullptr;
    Transform* spawnMarker = nullptr;
    Transform* head = nullptr;
    GameObject* levelUpObj = nullptr;
};

Rig BuildSnake(Transform& root, Transform& hud, Label* levelUpText, GameObject* levelUpObj);

// --- Woodpecker and digits (IngameSceneProps.cpp) ----------------------------------------------------

Snake::SDWoodPecker* BuildWoodPecker(Transform& root);
Snake::SDNumberHandler* BuildDigits(Transform& root);

} // namespace scenes::ingame
