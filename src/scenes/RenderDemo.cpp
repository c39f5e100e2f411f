/*
 * Builds a small scene in code: camera and lights first, then a turning track that carries the
 * tube and a ring, then a snake with a dust emitter on its head. The tube and ring are children of
 * the track, so one DemoSpin turns both, while the snake has no such parent and stays on the floor
 * as they pass. Textures and materials are made here too, and after the build only the two small
 * components and the particle system move things. The emitter is run forward as the last step,
 * once its settings are in place.
 */
#include "scenes/RenderDemo.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

namespace scenes {

using namespace platform;

namespace {

// Turns its object about the tube axis, as the player's drag would.
class DemoSpin : public Component {
public:
    float degreesPerSecond = 40;
    // Scaled by the frame time, so the turn per second is the same at any frame rate.
    void Update() override { transform().Rotate({0, 0, degreesPerSecond * Time::deltaTime}); }
};

// Bobs the head a little so the trail dust has somewhere to go.
class DemoBob : public Component {
public:
    Vector3 origin{0};
    // Taken in Start rather than at construction, so it holds the position BuildRenderDemo has set
    // by then.
    void Start() override { origin = transform().localPosition(); }
    void Update() override {
        // Offsets from the stored origin instead of the current position, so the sway stays within
        // 0.25 either side and never drifts.
        transform().SetLocalPosition(origin + Vector3(std::sin(Time::time * 2.1f) * 0.25f, 0, 0));
    }
};

TexturePtr StripeTexture() {
    auto t = std::make_shared<Texture>(64, 64);
    const Color a = Color::FromHex(0x2EC4B6FF), b = Color::FromHex(0x1B8A8FFF), line = Color::FromHex(0xCBF3F0FF);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Integer division makes blocks 8 pixels wide and 32 high, coloured by the parity of
            // the sum: x = 8, y = 0 gives 1 and colour a, while x = 8, y = 32 gives 2 and colour
            // b.
            Color c = ((x / 8 + y / 32) % 2) ? a : b;
            // Overrides the first two rows of each block, which are rows 0, 1, 32 and 33.
            if (y % 32 < 2) c = line;
            t->SetPixel(x, y, c);
        }
    t->MarkDirty();
    t->name = "DemoStripes";
    return t;
}

TexturePtr IndentTexture() {
    // Stamps where the snake has dug in: alpha marks the indent.
    auto t = std::make_shared<Texture>(128, 256, Color::Clear());
    t->isRenderTexture = true;
    for (int s = 0; s < 24; ++s) {
        // The centre column cycles through 96, 99 and 102 for a slight wobble, and the row runs
        // from 10 to 240. With a radius of 5 the stamps cover rows 5 to 245, inside the 256 rows,
        // so only the column is wrapped; moving the trail nearer either end needs a check on cy +
        // y.
        int cx = 96 + (s % 3) * 3, cy = 10 + s * 10;
        for (int y = -5; y <= 5; ++y)
            for (int x = -5; x <= 5; ++x)
                if (x * x + y * y <= 25) t->SetPixel((cx + x + 128) % 128, cy + y, Color(0, 0, 0, 1));
    }
    t->MarkDirty();
    t->name = "DemoIndents";
    return t;
}

// Makes a new material on each call, so a later change, such as the deadly arc's emission colour,
// affects that object alone.
MaterialPtr Lit(Color c, float gloss = 0.3f) {
    auto m = std::make_shared<Material>(Shaders::Lit);
    m->SetColor(c);
    m->SetFloat("_Glossiness", gloss);
    return m;
}

} // namespace

void BuildRenderDemo() {
    const Color sky = Color::FromHex(0x14213DFF);

    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    Camera* cam = camGo->AddComponent<Camera>();
    cam->SetFieldOfView(62);
    cam->SetBackgroundColor(sky);
    cam->SetFarClipPlane(60);
    camGo->transform().SetPosition({0, 0.25f, -3.2f});
    camGo->transform().LookAt({0, -0.9f, 8});

    GameObject* sun = GameObject::Create("Sun");
    sun->AddComponent<Light>()->intensity = 0.9f;
    sun->transform().SetEulerAngles({50, -20, 0});
    Light* ambient = GameObject::Create("Ambient")->AddComponent<Light>();
    ambient->type = LightType::Ambient;
    ambient->color = Color(0.45f, 0.45f, 0.55f);

    // The tube turns with everything fixed to it.
    GameObject* track = GameObject::Create("Track");
    track->AddComponent<DemoSpin>()->degreesPerSecond = 35;

    GameObject* tube = GameObject::Create("Tube", &track->transform());
    tube->transform().SetLocalPosition({0, 0, -3});
    auto tubeMat = std::make_shared<Material>(Shaders::Tube);
    tubeMat->SetMainTexture(StripeTexture());
    tubeMat->SetVector("_MainTex_ST", {6, 1, 0, 0});
    tubeMat->SetTexture("_Indentmap", IndentTexture());
    tubeMat->SetFloat("_IndentStrength", 0.7f);
    // The same colour as the camera background, so the far end of the tube fades into the sky
    // without a visible edge.
    tubeMat->SetColor("_FogColor", sky);
    tubeMat->SetFloat("_FogDensity", 0.05f);
    tube->AddComponent<MeshRenderer>(MeshBuilder::Tube(2.f, 45.f, 64, 30, 6), tubeMat);

    // A ring: a solid arc, a deadly arc, and the gap to pass through.
    GameObject* ring = GameObject::Create("Ring", &track->transform());
    ring->transform().SetLocalPosition({0, 0, 9});
    // The pointer is copied but the material is not: this changes the caller's material in place
    // and returns it, so the call can sit inside an argument list.
    auto ringFog = [&](MaterialPtr m) {
        m->SetColor("_FogColor", sky);
        m->SetFloat("_FogDensity", 0.02f);
        return m;
    };
    GameObject* solid = GameObject::Create("Solid", &ring->transform());
    // The last two numbers are angles in degrees. 300 to 560 passes 360 and ends at 200, where the
    // deadly arc takes over up to 260; the 40 degrees from 260 to 300 stay open as the gap.
    solid->AddComponent<MeshRenderer>(MeshBuilder::Ring(0.9f, 2.f, 0.35f, 48, 300, 560),
                                      ringFog(Lit(Color::FromHex(0xFFD166FF), 0.5f)));
    GameObject* deadly = GameObject::Create("Deadly", &ring->transform());
    auto red = ringFog(Lit(Color::FromHex(0xEF233CFF), 0.6f));
    red->SetColor("_EmissionColor", Color(0.25f, 0.02f, 0.04f, 1));
    deadly->AddComponent<MeshRenderer>(MeshBuilder::Ring(0.9f, 2.05f, 0.45f, 24, 200, 260), red);

    // The snake's head and a few segments on the tube's floor.
    GameObject* head = GameObject::Create("Head");
    head->transform().SetPosition({0, -1.62f, 3.6f});
    head->AddComponent<MeshRenderer>(MeshBuilder::Sphere(0.32f), Lit(Color::FromHex(0x8AC926FF), 0.7f));
    head->AddComponent<DemoBob>();
    for (int i = 0; i < 2; ++i) {
        GameObject* eye = GameObject::Create("Eye", &head->transform());
        // The offset is about 0.31 long, just under the head's 0.32, so the eyes sit at the
        // surface and stick out.
        eye->transform().SetLocalPosition({i ? 0.13f : -0.13f, 0.14f, 0.24f});
        eye->AddComponent<MeshRenderer>(MeshBuilder::Sphere(0.08f, 12, 8), Lit(Color::White(), 0.9f));
    }
    for (int i = 1; i <= 5; ++i) {
        GameObject* seg = GameObject::Create("Segment");
        // The body trails back from z = 3.1 to 1.1 while its spheres shrink from 0.265 to 0.205.
        // These are not children of the head, so the bob moves the head alone.
        seg->transform().SetPosition({0, -1.66f, 3.6f - i * 0.5f});
        Color c = i % 2 ? Color::FromHex(0x6A994EFF) : Color::FromHex(0xA7C957FF);
        seg->AddComponent<MeshRenderer>(MeshBuilder::Sphere(0.28f - i * 0.015f), Lit(c, 0.5f));
    }

    GameObject* dust = GameObject::Create("Dust", &head->transform());
    dust->transform().SetLocalPosition({0, -0.2f, -0.2f});
    dust->transform().SetLocalEulerAngles({-150, 0, 0});
    auto* ps = dust->AddComponent<ParticleSystem>();
    ps->SetMaxParticles(200);
    // The emitter rides on the head, but particles live in world space and stay where they were
    // born, which is what leaves a trail.
    ps->simulationSpace = ParticleSystemSimulationSpace::World;
    // At 60 a second and at most 0.9 s of life, about 54 particles are alive at once, well under
    // the cap of 200.
    ps->rateOverTime = 60;
    ps->startLifetime = {0.5f, 0.9f};
    ps->startSpeed = {1.f, 2.2f};
    ps->startSize = {0.12f, 0.25f};
    ps->startColor = Color::FromHex(0xFFF3B0FF);
    ps->startColor2 = Color::FromHex(0xFFB703FF);
    ps->endColor = Color(1, 1, 1, 0);
    ps->endSizeScale = 0.3f;
    ps->gravityModifier = 0.15f;
    ps->shapeAngle = 30;
    auto dustMat = std::make_shared<Material>(Shaders::Particle);
    dustMat->transparent = true;
    dustMat->SetFloat("_Additive", 1);
    ps->material = dustMat;
    // The first frame already shows a trail.
    ps->Simulate(0.8f);
}

} // namespace scenes
