#include "scenes/IngameScene.h"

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
#include "platform/render/RenderSettings.h"
#include "progress/UserStorage.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UI.h"
#include "scenes/IngameSceneHud.h"
#include "scenes/IngameSceneLayout.h"
#include "scenes/IngameSceneServices.h"
#include "scenes/IngameSceneSkins.h"
#include "scenes/IngameSceneSounds.h"
#include "scenes/IngameSceneTrack.h"
#include "ui/MenuServices.h"
#include "ui/MenuSystem.h"

namespace scenes {

using namespace platform;
using namespace Snake;
namespace L = IngameLayout;

namespace {

GameObject* Child(Transform& parent, const char* name, Vector3 localPos = Vector3(0)) {
    GameObject* go = GameObject::Create(name, &parent);
    go->transform().SetLocalPosition(localPos);
    return go;
}

MaterialPtr Lit(Color c, float gloss = 0, Color emission = Color(0, 0, 0, 1)) {
    auto m = std::make_shared<Material>(Shaders::Lit);
    m->SetColor(c);
    if (gloss > 0) m->SetFloat("_Glossiness", gloss);
    if (emission.r + emission.g + emission.b > 0) m->SetColor("_EmissionColor", emission);
    return m;
}

MaterialPtr Particles(bool additive) {
    auto m = std::make_shared<Material>(Shaders::Particle);
    m->transparent = true;
    m->renderQueue = 3000;
    if (additive) m->SetFloat("_Additive", 1);
    return m;
}

// Flame licks: a soft white-hot core fading to orange at the rim of a round sprite.
TexturePtr FlameTexture() {
    constexpr int N = 32;
    auto tex = std::make_shared<Texture>(N, N, Color::Clear());
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            const float dx = (x + 0.5f) / N * 2 - 1, dy = (y + 0.5f) / N * 2 - 1;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float a = Mathf::Clamp01(1.f - r);
            tex->SetPixel(x, y, Color(1, Mathf::Lerp(0.55f, 1.f, a * a), Mathf::Lerp(0.1f, 0.8f, a * a * a), a * a));
        }
    tex->MarkDirty();
    return tex;
}

// A four-pointed star for sparkles (diamonds, wins, perfect passes).
TexturePtr SparkTexture() {
    constexpr int N = 32;
    auto tex = std::make_shared<Texture>(N, N, Color::Clear());
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            const float dx = std::abs((x + 0.5f) / N * 2 - 1), dy = std::abs((y + 0.5f) / N * 2 - 1);
            const float core = Mathf::Clamp01(1.f - std::sqrt(dx * dx + dy * dy) * 2.2f);
            const float rays = Mathf::Clamp01(1.f - dx * 9.f) * (1.f - dy) + Mathf::Clamp01(1.f - dy * 9.f) * (1.f - dx);
            const float a = Mathf::Clamp01(core + rays);
            tex->SetPixel(x, y, Color(1, 1, 1, a));
        }
    tex->MarkDirty();
    return tex;
}

void AddMesh(GameObject& go, MeshPtr mesh, MaterialPtr mat) {
    go.AddComponent<MeshRenderer>(std::move(mesh), std::move(mat));
}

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
    MaterialPtr fever = Lit(Color(1, 0.42f, 0.08f), 0.3f, Color(0.45f, 0.12f, 0.0f, 1));
    MaterialPtr bird = Lit(Color::FromHex(0x3A6FD8FF), 0.2f);
    MaterialPtr birdBelly = Lit(Color::FromHex(0xF5E6C8FF));
    MaterialPtr crest = Lit(Color::FromHex(0xFF3B3BFF), 0.2f, Color(0.2f, 0.02f, 0.02f, 1));
    MaterialPtr beak = Lit(Color(1, 0.75f, 0.1f), 0.4f);
    std::vector<MaterialPtr> skins; // one per snake skin
};

SharedMaterials& Materials() {
    static SharedMaterials m = [] {
        SharedMaterials s;
        for (const SnakeSkinArt& art : GameSkins().snakeSkins) {
            auto mat = Lit(Color::White(), 0.45f);
            mat->SetMainTexture(art.texture);
            s.skins.push_back(mat);
        }
        s.flame->SetMainTexture(FlameTexture());
        s.spark->SetMainTexture(SparkTexture());
        return s;
    }();
    return m;
}

// The haze the tube fades into follows the pipe skin in use; the camera clears to the same colour, so the
// far end of the tube melts into it.
class PipeHaze : public Component {
public:
    Ref<Camera> m_camera;

    void Awake() override { Apply(); }
    void LateUpdate() override {
        if (m_skin != Zuv::UserStorage::Data().m_vortexSkin) Apply();
    }
    void OnDestroy() override { RenderSettings::fog = false; }

private:
    void Apply() {
        m_skin = Zuv::UserStorage::Data().m_vortexSkin;
        const std::vector<Color>& fog = GameSkins().pipeFog;
        if (fog.empty()) return;
        const Color c = fog[static_cast<size_t>(std::max(0, m_skin)) % fog.size()];
        RenderSettings::fog = true;
        RenderSettings::fogColor = c;
        RenderSettings::fogDensity = 1.f / 120.f;
        if (m_camera) m_camera->SetBackgroundColor(c);
    }
    int m_skin = -1;
};

// --- Effects -----------------------------------------------------------------------------------------

struct BurstDef {
    Color a, b;
    int count = 20;
    float speed = 4, size = 0.3f, life = 0.6f;
    float gravity = 0;
    bool ring = false;  // out in a flat ring around the travel axis instead of a ball
    bool local = false; // moves with its parent (the camera) instead of staying in the world
};

ParticleSystem* AddBurst(GameObject& go, const BurstDef& d) {
    auto* ps = go.AddComponent<ParticleSystem>();
    ps->looping = false;
    ps->playOnAwake = false;
    ps->duration = 0.2f;
    ps->startLifetime = MinMaxFloat(d.life * 0.6f, d.life);
    ps->startSpeed = MinMaxFloat(d.speed * 0.5f, d.speed);
    ps->startSize = MinMaxFloat(d.size * 0.6f, d.size);
    ps->startColor = d.a;
    ps->startColor2 = d.b;
    ps->gravityModifier = d.gravity;
    ps->rateOverTime = 0;
    ps->bursts = {ParticleBurst{0, d.count}};
    ps->shape = d.ring ? ParticleSystemShape::Circle : ParticleSystemShape::Sphere;
    ps->shapeRadius = d.ring ? 0.6f : 0.3f;
    ps->startRotation = MinMaxFloat(0, 90);
    ps->endSizeScale = 0.2f;
    ps->endColor = Color(1, 1, 1, 0);
    ps->drag = 1.5f;
    ps->simulationSpace =
        d.local ? ParticleSystemSimulationSpace::Local : ParticleSystemSimulationSpace::World;
    ps->material = Materials().spark;
    ps->SetMaxParticles(d.count);
    return ps;
}

Zuv::CombineEffect* MakeEffect(Transform& parent, const char* name, std::initializer_list<BurstDef> parts) {
    GameObject* go = Child(parent, name);
    for (const BurstDef& d : parts)
        AddBurst(*Child(go->transform(), "Particles"), d);
    auto* fx = go->AddComponent<Zuv::CombineEffect>();
    go->SetActive(false);
    return fx;
}

ParticleSystem* MakeTrail(Transform& parent, const char* name, Vector3 at, Color c, float rate) {
    GameObject* go = Child(parent, name, at);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->looping = true;
    ps->playOnAwake = false;
    ps->rateOverTime = rate;
    ps->startLifetime = MinMaxFloat(0.3f, 0.6f);
    ps->startSpeed = MinMaxFloat(0.5f, 1.5f);
    ps->startSize = MinMaxFloat(0.1f, 0.25f);
    ps->startColor = c;
    ps->startColor2 = c;
    ps->endColor = Color(1, 1, 1, 0);
    ps->endSizeScale = 1.8f;
    ps->simulationSpace = ParticleSystemSimulationSpace::World;
    ps->material = Materials().trail;
    ps->SetMaxParticles(static_cast<int>(rate) + 4);
    return ps;
}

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

struct Rig {
    SDPlayer* player = nullptr;
    SDSnakeMovement* body = nullptr;
    Transform* beginMarker = nullptr;
    Transform* spawnMarker = nullptr;
    Transform* head = nullptr;
    GameObject* levelUpObj = nullptr;
};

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
    static const MeshPtr eyeBall = MeshBuilder::Sphere(0.19f, 14, 10), pupil = MeshBuilder::Sphere(0.1f, 10, 8);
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

// --- Woodpecker and digits ---------------------------------------------------------------------------

SDWoodPecker* BuildWoodPecker(Transform& root) {
    GameObject* go = Child(root, "WoodPecker");
    auto* wp = go->AddComponent<SDWoodPecker>();
    GameObject* holder = Child(go->transform(), "Holder", {0, 10, 0});
    const SharedMaterials& mats = Materials();
    // Sits on the head's outer side: the head's local up points toward the axis.
    // A round blue bird with a red crest, standing on the head and pecking down at it.
    static const MeshPtr sphere = MeshBuilder::Sphere(0.5f, 18, 12), cube = MeshBuilder::Box(Vector3(1));
    auto part = [&](Transform& parent, const char* name, Vector3 at, Vector3 scale, const MeshPtr& mesh,
                    const MaterialPtr& mat, Vector3 euler = Vector3(0)) {
        GameObject* go = Child(parent, name, at);
        go->transform().SetLocalScale(scale);
        go->transform().SetLocalEulerAngles(euler);
        AddMesh(*go, mesh, mat);
        return go;
    };
    GameObject* bird = Child(holder->transform(), "Bird", {0, 0.9f, 0});
    Transform& b = bird->transform();
    part(b, "Body", {0, 0, -0.1f}, {0.7f, 0.8f, 0.9f}, sphere, mats.bird);
    part(b, "Belly", {0, -0.05f, 0.18f}, {0.5f, 0.6f, 0.5f}, sphere, mats.birdBelly);
    part(b, "WingL", {-0.36f, 0, -0.15f}, {0.18f, 0.55f, 0.7f}, sphere, mats.bird, {0, 0, 15});
    part(b, "WingR", {0.36f, 0, -0.15f}, {0.18f, 0.55f, 0.7f}, sphere, mats.bird, {0, 0, -15});
    part(b, "Tail", {0, -0.2f, -0.6f}, {0.3f, 0.08f, 0.5f}, cube, mats.bird, {25, 0, 0});
    GameObject* headGo = part(b, "Head", {0, 0.5f, 0.15f}, {0.55f, 0.55f, 0.55f}, sphere, mats.bird);
    Transform& h = headGo->transform();
    part(h, "Crest", {0, 0.55f, -0.2f}, {0.25f, 0.7f, 0.7f}, sphere, mats.crest, {-20, 0, 0});
    for (float side : {-1.f, 1.f}) {
        GameObject* eye = part(h, "Eye", {side * 0.3f, 0.15f, 0.3f}, Vector3(0.32f), sphere, mats.eyeWhite);
        part(eye->transform(), "Pupil", {side * 0.1f, 0, 0.3f}, Vector3(0.5f), sphere, mats.eyePupil);
    }
    part(h, "Beak", {0, -0.1f, 0.6f}, {0.22f, 0.22f, 0.8f}, cube, mats.beak, {20, 0, 0});
    wp->m_holder = &holder->transform();
    return wp;
}

// 3x5 glyphs of the ten digits, top row first.
constexpr const char* GLYPHS[10][5] = {
    {"###", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", "###"},
    {"###", "..#", "###", "#..", "###"}, {"###", "..#", "###", "..#", "###"},
    {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "###", "..#", "###"},
    {"###", "#..", "###", "#.#", "###"}, {"###", "..#", "..#", "..#", "..#"},
    {"###", "#.#", "###", "#.#", "###"}, {"###", "#.#", "###", "..#", "###"}};

Prefab DigitPrefab(int digit) {
    return Prefab("Digit" + std::to_string(digit), [digit](GameObject& root) {
        auto* number = root.AddComponent<SDNumber>();
        number->m_number = digit;
        // The glyph sits on the head's path at the bottom of the tube and stays upright.
        GameObject* glyph = Child(root.transform(), "Glyph", {0, -L::HEAD_RIDE_RADIUS + 0.6f, 0});
        const MeshPtr cube = MeshBuilder::Box(Vector3(L::DIGIT_CUBE * 0.95f));
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col) {
                if (GLYPHS[digit][row][col] != '#') continue;
                const Vector3 at((col - 1) * L::DIGIT_CUBE, (2 - row) * L::DIGIT_CUBE, 0);
                GameObject* box = Child(glyph->transform(), "Box", at);
                box->SetTag("Number");
                AddMesh(*box, cube, Materials().digit);
                box->AddComponent<BoxCollider>(Vector3(L::DIGIT_CUBE));
                auto* rb = box->AddComponent<Rigidbody>();
                rb->SetKinematic(true);
                rb->SetUseGravity(false);
                auto* g = box->AddComponent<GravityLevelText>();
                g->m_rigidBody = rb;
                g->m_transform = &box->transform();
                number->m_boxes.emplace_back(g);
            }
    });
}

SDNumberHandler* BuildDigits(Transform& root) {
    GameObject* go = Child(root, "LevelNumber", {0, 0, L::START_Z + L::DIGITS_AHEAD});
    auto* h = go->AddComponent<SDNumberHandler>();
    for (int d = 0; d < 10; ++d)
        h->m_numbers[static_cast<size_t>(d)] = DigitPrefab(d);
    h->m_numberHolder = &go->transform();
    h->m_digitMat = Materials().digit;
    return h;
}

} // namespace

void BuildIngameScene() {
    Engine& engine = Engine::Current();
    UI::Install(engine);
    // The menus and the sounds live for the whole application.
    Zuv::MenuSystem::EnsureCreated();
    WireMenuServices();
    Zuv::MenuServices::resetGame = [] {
        if (SDLevelManager::I) SDLevelManager::I->ResetGame();
    };
    // The settings page flips the stored switch; the sound player follows it.
    Zuv::MenuServices::setAudioPaused = [](bool paused) {
        Zuv::ZuvMusicSave::SoundIsOn = !paused;
        AudioListener::SetPause(paused);
    };
    if (!Zuv::ZuvAudioManager::instance) {
        GameObject* audio = GameObject::Create("AudioManager");
        audio->SetActive(false);
        auto* am = audio->AddComponent<Zuv::ZuvAudioManager>();
        am->sounds = GameSounds();
        audio->SetActive(true);
    }

    // Everything else is built inactive, so that every Awake sees its references set.
    GameObject* sceneRoot = GameObject::Create("IngameScene");
    sceneRoot->SetActive(false);
    Transform& root = sceneRoot->transform();
    const SkinCatalogue& skins = GameSkins();
    SharedMaterials& mats = Materials();

    GameObject* gmGo = Child(root, "GameManager");
    auto* rs = gmGo->AddComponent<SDResourcesManager>();
    for (const SnakeSkinArt& art : skins.snakeSkins)
        rs->m_skinsCondition.push_back(art.condition);
    rs->m_pipeSkins = skins.pipeSkins;
    rs->m_dustEffectMat = mats.dust;
    rs->m_trailEffectMat = mats.trail;
    rs->m_pipe01Mat = mats.pipe01;
    rs->m_pipe02Mat = mats.pipe02;
    auto* gm = gmGo->AddComponent<SDGameManager>();
    gm->m_rsManager = rs;

    GameObject* lmGo = Child(root, "LevelManager");
    auto* lm = lmGo->AddComponent<SDLevelManager>();

    // Run overlay (score, progress, banners, win and lose panels).
    RunOverlay overlay = BuildRunOverlay(root, *lm);
    Transform& hud = *overlay.hud;
    GameObject* levelUpObj = overlay.levelUpBanner;
    lm->m_levelProgress->m_levelUpEffect =
        MakeEffect(root, "LevelUpEffect", {{Color(1, 0.9f, 0.3f), Color(1, 1, 1), 40}});

    // Snake, camera, woodpecker, digits, popups.
    Rig rig = BuildSnake(root, hud, levelUpObj->GetComponent<Label>(), levelUpObj);
    lm->m_player = rig.player;
    lm->m_beginMarker = rig.beginMarker;
    lm->m_spawnMarker = rig.spawnMarker;

    GameObject* camRig = Child(root, "CameraRig");
    auto* follow = camRig->AddComponent<CameraFollow>();
    GameObject* camGo = Child(camRig->transform(), "MainCamera");
    camGo->SetTag("MainCamera");
    auto* cam = camGo->AddComponent<Camera>();
    cam->SetFieldOfView(L::CAMERA_FOV);
    cam->SetNearClipPlane(0.1f);
    cam->SetFarClipPlane(400);
    follow->m_player = rig.player;
    follow->m_offset = L::CAMERA_OFFSET;
    follow->m_camera = cam;
    lm->m_cameraFollow = follow;

    // A warm key light from above and ahead, a cool fill from below, and a bright ambient: phone-game
    // colours stay saturated on every side of the tube.
    auto light = [&](const char* name, Vector3 euler, Color c, float intensity, LightType type) {
        GameObject* go = Child(root, name);
        go->transform().SetLocalEulerAngles(euler);
        auto* l = go->AddComponent<Light>();
        l->type = type;
        l->color = c;
        l->intensity = intensity;
    };
    light("KeyLight", {65, 15, 0}, Color(1, 0.97f, 0.9f), 0.75f, LightType::Directional);
    light("FillLight", {-40, -20, 0}, Color(0.75f, 0.85f, 1), 0.3f, LightType::Directional);
    light("Ambient", {0, 0, 0}, Color(0.55f, 0.55f, 0.6f), 1, LightType::Ambient);
    camGo->AddComponent<PipeHaze>()->m_camera = cam;

    lm->m_woodPecker = BuildWoodPecker(root);
    lm->m_levelNumberHandler = BuildDigits(root);

    lm->m_textPopupHandler = BuildTextPopups(root);

    // Effects.
    const Color gold(1, 0.85f, 0.25f), white(1, 1, 1), fire(1, 0.45f, 0.1f);
    // The win plays where it stands: in front of the camera, moving with it, so it is always in view.
    GameObject* winAt = Child(camGo->transform(), "WinSpot", {0, -1.5f, 7});
    lm->m_winEffect = MakeEffect(winAt->transform(), "WinEffect",
                                 {{gold, white, 70, 7, 0.5f, 1.6f, 0.15f, false, true},
                                  {Color(0.3f, 0.9f, 1), Color(1, 0.4f, 0.8f), 50, 6, 0.4f, 1.4f, 0.2f, false, true}});
    lm->m_snakeHeadExEffect = MakeEffect(root, "HeadExplosion", {{fire, Color(1, 0.9f, 0.4f), 60, 9, 0.7f, 0.8f},
                                                                 {white, gold, 24, 12, 0.35f, 0.4f}});
    // Every perfect pass adds a segment: a ring of sparks flies out around the head.
    lm->m_newSnakeBodyEffect = MakeEffect(root, "NewBodyEffect", {{white, gold, 18, 4, 0.35f, 0.45f, 0, true}});
    lm->m_snakeGainSizeEffect = MakeEffect(root, "GainSizeEffect", {{gold, white, 24, 4, 0.4f, 0.6f}});
    lm->m_feverModeEffect01 =
        MakeEffect(root, "Fever1", {{Color(1, 0.85f, 0.3f), fire, 18, 4, 0.45f, 0.5f, 0, true}});
    lm->m_feverModeEffect02 =
        MakeEffect(root, "Fever2", {{Color(1, 0.7f, 0.2f), fire, 28, 5, 0.55f, 0.6f, 0, true}});
    lm->m_feverModeEffect03 = MakeEffect(root, "Fever3", {{fire, Color(1, 0.25f, 0.1f), 40, 6, 0.7f, 0.7f, 0, true},
                                                          {Color(1, 0.9f, 0.5f), fire, 20, 3, 0.9f, 0.5f}});
    lm->m_eatDiamondEffect = MakeEffect(root, "EatDiamondEffect", {{Color(0.4f, 0.95f, 1), white, 22, 4, 0.45f, 0.45f}});
    lm->m_leftParticle =
        MakeTrail(*rig.head, "DustLeft", {-0.45f, -0.3f, -0.2f}, skins.pipeSkins.front().m_trailColor, 30);
    lm->m_rightParticle =
        MakeTrail(*rig.head, "DustRight", {0.45f, -0.3f, -0.2f}, skins.pipeSkins.front().m_trailColor, 30);
    lm->m_crackParticle = MakeTrail(*rig.head, "Cracks", {0, -0.4f, -0.3f}, Color(1, 1, 1, 0.8f), 15);

    // Colours, skins, the track.
    lm->m_colorParten = skins.light;
    lm->m_colorPartenDark = skins.dark;
    lm->m_hitColor = Color(0.62f, 0.62f, 0.68f); // a touched ring turns spent grey, never the trap red
    lm->m_fireBrokenCol = fire;
    lm->m_ballMat = mats.ball;
    for (const SnakeSkinArt& art : skins.snakeSkins)
        lm->m_ballSkinTextures.push_back(art.texture);
    lm->m_brokenMat = content::RingRecipes::BrokenMaterial();
    lm->m_levelTemplate = BuildTrack(root, mats.pipe01, mats.pipe02);
    lm->m_dataLevels = DesignedLevels();

    sceneRoot->SetActive(true);
}

} // namespace scenes
