// Particle systems stepped by the engine: emission by rate and bursts, lifetimes, pause/stop/clear,
// the particle cap, particle read/write and simulation space.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/math/Random.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/Renderer.h"
#include "support/SceneFixture.h"

using namespace platform;

namespace {

class Particles : public testsupport::SceneFixture {
protected:
    ParticleSystem* Make(bool play = false) {
        Random::InitState(7);
        GameObject* go = GameObject::Create("Fx");
        ps = go->AddComponent<ParticleSystem>();
        ps->playOnAwake = false;
        ps->startLifetime = 1;
        ps->rateOverTime = 0;
        if (play) ps->Play();
        return ps;
    }
    ParticleSystem* ps = nullptr;
};

TEST_F(Particles, RateEmitsPerSecondAndLifetimeRemovesThem) {
    Make();
    ps->rateOverTime = 30;
    ps->startLifetime = 0.5f;
    ps->duration = 5;
    ps->Play();
    Step(60); // one second at 60 fps
    // Half a second of lifetime at 30 per second: about 15 alive.
    EXPECT_NEAR(ps->particleCount(), 15, 1);
    EXPECT_TRUE(ps->isPlaying());
    ps->Stop();
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->IsAlive()); // the last particles still live out their time
    Step(31);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->isStopped());
}

TEST_F(Particles, BurstsFireOncePerCycleAndNonLoopingSystemsEnd) {
    Make();
    ps->bursts = {{0.5f, 7}, {0.f, 3}}; // unsorted on purpose
    ps->duration = 1;
    ps->startLifetime = 10;
    ps->looping = true;
    ps->Play();
    Step(1);
    EXPECT_EQ(ps->particleCount(), 3);
    Step(30);
    EXPECT_EQ(ps->particleCount(), 10);
    Step(30); // the second cycle starts: the time-0 burst again
    EXPECT_EQ(ps->particleCount(), 13);

    ps->Stop(ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
    ps->looping = false;
    ps->startLifetime = 0.25f;
    ps->Play();
    Step(70); // past the one-second duration and the particles' life
    EXPECT_FALSE(ps->IsAlive());
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(Particles, PauseFreezesAndPlayResumes) {
    Make(true);
    ps->Emit(5);
    Step(10);
    Particle before[5];
    ASSERT_EQ(ps->GetParticles(before, 5), 5);
    ps->Pause();
    EXPECT_TRUE(ps->isPaused());
    EXPECT_FALSE(ps->isPlaying());
    Step(120);
    Particle after[5];
    ASSERT_EQ(ps->GetParticles(after, 5), 5);
    EXPECT_EQ(after[0].remainingLifetime, before[0].remainingLifetime);
    EXPECT_EQ(after[0].position, before[0].position);
    ps->Play();
    EXPECT_TRUE(ps->isPlaying());
    Step(60);
    EXPECT_EQ(ps->particleCount(), 0);
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(Particles, CapReadWriteAndStableStorage) {
    Make(true);
    ps->SetMaxParticles(8);
    ps->Emit(20);
    EXPECT_EQ(ps->particleCount(), 8);
    const Particle* storage = ps->particles();
    ps->rateOverTime = 1000;
    Step(30);
    EXPECT_EQ(ps->particleCount(), 8);
    EXPECT_EQ(ps->particles(), storage); // no reallocation while running

    Particle edit[3];
    for (int i = 0; i < 3; ++i) {
        edit[i].position = Vector3(static_cast<float>(i), 0, 0);
        edit[i].remainingLifetime = i == 1 ? 0.f : 2.f; // a dead one is dropped
    }
    ps->rateOverTime = 0;
    ps->SetParticles(edit, 3);
    Particle back[8];
    ASSERT_EQ(ps->GetParticles(back, 8), 2);
    EXPECT_EQ(back[1].position.x, 2);
    EXPECT_EQ(ps->GetParticles(back, 1), 1); // never writes past the buffer it is given
}

TEST_F(Particles, GravitySpeedAndSimulationSpace) {
    Make(true);
    ps->startSpeed = 0;
    ps->gravityModifier = 1;
    ps->simulationSpace = ParticleSystemSimulationSpace::World;
    ps->transform().SetPosition({5, 0, 0});
    ps->shapeRadius = 0;
    ps->Emit(1);
    Step(30); // half a second of free fall
    Particle p;
    ASSERT_EQ(ps->GetParticles(&p, 1), 1);
    EXPECT_NEAR(p.velocity.y, -9.81f * 0.5f, 0.05f);
    EXPECT_NEAR(p.position.x, 5, 1e-4f); // emitted where the emitter was, in world space
    ps->transform().SetPosition({-5, 0, 0});
    Step(1);
    ps->GetParticles(&p, 1);
    EXPECT_NEAR(p.position.x, 5, 1e-4f); // world-space particles stay behind when the emitter moves

    ps->Clear();
    ps->simulationSpace = ParticleSystemSimulationSpace::Local;
    ps->Emit(1);
    ps->GetParticles(&p, 1);
    EXPECT_NEAR(p.position.x, 0, 1e-4f); // local space: relative to the emitter
}

// Keeps the particle corners of the last view it was handed.
class CornerCapture final : public RenderBackend {
public:
    std::vector<ParticleVertex> corners;
    const char* name() const override { return "capture"; }
    void BeginFrame(int, int) override { corners.clear(); }
    void DrawView(const RenderView& v) override {
        for (size_t b = 0; b < v.particleCount; ++b)
            corners.insert(corners.end(), v.particles[b].vertices,
                           v.particles[b].vertices + v.particles[b].quadCount * 4);
    }
    void DrawUI(const UIDrawList&, int, int) override {}
    void DrawOverlay(Color, const Texture*, int, int) override {}
    void EndFrame() override {}
    bool ReadPixels(Texture&) override { return false; }
};

TEST_F(Particles, QuadsFaceTheCameraAtTheirSizeRotationAndSpace) {
    auto* capture = new CornerCapture;
    engine->AddSystem(std::make_unique<Renderer>(std::unique_ptr<RenderBackend>(capture)));
    GameObject::Create("Camera")->AddComponent<Camera>(); // at the origin, looking along +z
    struct Case {
        ParticleSystemSimulationSpace space;
        Vector3 emitter;
        float emitterScale;
        float rotation;
        Vector3 expected[4]; // bottom-left, top-left, top-right, bottom-right
    } cases[] = {
        {ParticleSystemSimulationSpace::World,
         {9, 9, 9},
         1,
         0,
         {{-1, -1, 5}, {-1, 1, 5}, {1, 1, 5}, {1, -1, 5}}},
        // A quarter turn: the corners move round by one.
        {ParticleSystemSimulationSpace::World,
         {0, 0, 0},
         1,
         90,
         {{1, -1, 5}, {-1, -1, 5}, {-1, 1, 5}, {1, 1, 5}}},
        // Local space: placed and scaled by the emitter.
        {ParticleSystemSimulationSpace::Local,
         {3, 0, 0},
         2,
         0,
         {{1, -2, 10}, {1, 2, 10}, {5, 2, 10}, {5, -2, 10}}},
    };
    for (const Case& c : cases) {
        Make(true);
        ps->simulationSpace = c.space;
        ps->transform().SetPosition(c.emitter);
        ps->transform().SetLocalScale(Vector3(c.emitterScale));
        Particle p;
        p.position = {0, 0, 5};
        p.size = p.startSize = 2;
        p.rotation = c.rotation;
        p.startLifetime = p.remainingLifetime = 100;
        p.color = p.startColor = Color(1, 0.5f, 0.25f, 1);
        ps->SetParticles(&p, 1);
        Step();
        ASSERT_EQ(capture->corners.size(), 4u);
        for (int k = 0; k < 4; ++k) {
            const Vector3 got = capture->corners[size_t(k)].position;
            EXPECT_NEAR(got.x, c.expected[k].x, 1e-4f) << "corner " << k << " rotation " << c.rotation;
            EXPECT_NEAR(got.y, c.expected[k].y, 1e-4f) << "corner " << k << " rotation " << c.rotation;
            EXPECT_NEAR(got.z, c.expected[k].z, 1e-4f) << "corner " << k << " rotation " << c.rotation;
            EXPECT_EQ(capture->corners[size_t(k)].color, p.color);
        }
        EXPECT_EQ(capture->corners[0].uv, Vector2(0, 0));
        EXPECT_EQ(capture->corners[2].uv, Vector2(1, 1));
        DestroyImmediate(&ps->gameObject());
        Step();
    }
}

} // namespace
