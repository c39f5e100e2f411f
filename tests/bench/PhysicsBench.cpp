// Cost of one physics fixed step in scenes shaped like a run: debris in the tube, turning rings, the snake.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <cmath>

#include "platform/PhysicsTubeMesh.h"
#include "platform/core/Engine.h"
#include "platform/math/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace {

using namespace platform;

// Times PhysicsWorld::FixedStep in two scenes built from the same tube and ring helpers: loose
// debris among turning rings, and a driven head with a chain of followers among still rings. Each
// benchmark builds its scene inside a live Engine, runs untimed steps until the motion is under
// way, then times further steps of 0.02 seconds. The timed part includes the scripted movement
// before each step, not the physics alone. Counters taken after the last step show how much
// contact work the scene held.
constexpr float TUBE_RADIUS = 4.77f + 0.5f;
constexpr float TUBE_LENGTH = 200;

GameObject* MakeTube() {
    GameObject* tube = GameObject::Create("tube");
    tube->AddComponent<MeshCollider>(testsupport::MakeTubeMesh(TUBE_RADIUS, TUBE_LENGTH, 48, 100));
    return tube;
}

// A ring across the tube: eight blocks around the axis, one left out as the gap.
GameObject* MakeRing(float z, bool kinematic) {
    GameObject* ring = GameObject::Create("ring");
    ring->transform().SetPosition({0, 0, z});
    if (kinematic) ring->AddComponent<Rigidbody>()->SetKinematic(true);
    // Slots are 45 degrees apart and i stops at 6, so blocks sit at 0 to 270 degrees and the gap
    // is at 315.
    for (int i = 0; i < 7; ++i) {
        float a = float(i) * 2 * Mathf::PI / 8;
        GameObject* part = GameObject::Create("part", &ring->transform());
        part->SetTag("Obstacle");
        part->transform().SetLocalPosition({std::cos(a) * 3.6f, std::sin(a) * 3.6f, 0});
        part->transform().SetLocalEulerAngles({0, 0, a * Mathf::Rad2Deg});
        part->AddComponent<BoxCollider>(Vector3(1.2f, 2.0f, 0.4f));
    }
    return ring;
}

// Sets the angle outright from the frame number, 2 degrees a frame, with each ring 10 degrees
// ahead of the one before: ring 3 at frame 5 stands at 40 degrees.
void Turn(std::vector<GameObject*>& rings, int frame) {
    for (size_t i = 0; i < rings.size(); ++i)
        rings[i]->transform().SetLocalEulerAngles({0, 0, float(frame) * 2 + float(i) * 10});
}

// 300 pieces of debris resting in the tube while 30 kinematic rings turn.
void BM_PhysicsDebrisAndTurningRings(benchmark::State& state) {
    bench::FreshProcess fresh("physics");
    Engine engine;
    MakeTube();
    // Seeds again after the FreshProcess so that each repetition scatters the same debris with the
    // same velocities.
    Random::InitState(3);
    for (int i = 0; i < 300; ++i) {
        GameObject* d = GameObject::Create("debris");
        d->transform().SetPosition({Random::Range(-3.f, 3.f), Random::Range(-3.f, 3.f), 2 + float(i) * 0.6f});
        if (i % 2)
            d->AddComponent<SphereCollider>(0.15f);
        else
            d->AddComponent<BoxCollider>(Vector3(0.3f));
        auto* rb = d->AddComponent<Rigidbody>();
        rb->SetMass(0.2f);
        rb->SetVelocity(Random::insideUnitSphere() * 10.f);
    }
    std::vector<GameObject*> rings;
    for (int i = 0; i < 30; ++i)
        rings.push_back(MakeRing(5 + float(i) * 6, true));
    // Picks up the rings' bodies as well as the debris, which is why the awake count below leaves
    // out kinematic ones.
    std::vector<Rigidbody*> debris = FindObjectsOfType<Rigidbody>();
    PhysicsWorld& world = PhysicsWorld::Get();
    int frame = 0;
    for (; frame < 50 * 8; ++frame) { // let the debris settle
        Turn(rings, frame);
        world.FixedStep(0.02f);
    }
    for (auto _ : state) {
        // The count carries on from the settling loop; starting again at 0 would make the rings
        // jump on the first timed step.
        Turn(rings, frame++);
        world.FixedStep(0.02f);
    }
    int awake = 0;
    for (Rigidbody* rb : debris)
        awake += !rb->isKinematic() && !rb->IsSleeping();
    state.counters["pairs"] = double(world.touchingPairCount());
    state.counters["awake"] = awake;
}
BENCHMARK(BM_PhysicsDebrisAndTurningRings)->Unit(benchmark::kMicrosecond);

// The running snake: a kinematic head circling the tube wall, a chain of kinematic segments following it,
// 20 static rings it grazes, and the inside of the tube.
void BM_PhysicsSnakeRun(benchmark::State& state) {
    bench::FreshProcess fresh("snake");
    Engine engine;
    MakeTube();
    std::vector<GameObject*> rings;
    for (int i = 0; i < 20; ++i)
        rings.push_back(MakeRing(8 + float(i) * 9, false));
    GameObject* pivot = GameObject::Create("pivot");
    auto* pivotBody = pivot->AddComponent<Rigidbody>();
    // The pivot is a dynamic body left free only to move along z and turn about z, so the head,
    // offset from it as a child, follows a spiral along the wall.
    pivotBody->SetUseGravity(false);
    pivotBody->SetConstraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionY |
                              RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationY);
    GameObject* head = GameObject::Create("head", &pivot->transform());
    head->transform().SetLocalPosition({0, -4.77f, 0});
    head->AddComponent<Rigidbody>()->SetKinematic(true);
    head->AddComponent<SphereCollider>(0.45f);
    std::vector<GameObject*> chain;
    for (int i = 0; i < 30; ++i) {
        GameObject* seg = GameObject::Create("segment");
        seg->AddComponent<Rigidbody>()->SetKinematic(true);
        seg->AddComponent<SphereCollider>(0.4f);
        chain.push_back(seg);
    }
    PhysicsWorld& world = PhysicsWorld::Get();
    auto step = [&]() {
        // Set anew before each step, so contacts in earlier steps cannot slow the run: 12 units a
        // second is 0.24 units a step.
        pivotBody->SetVelocity({0, 0, 12});
        pivotBody->SetAngularVelocity({0, 0, 3});
        Vector3 anchor = head->transform().position();
        for (GameObject* seg : chain) { // each segment eases toward the one in front
            Vector3 p = seg->transform().position();
            Vector3 toward = anchor - p;
            float d = glm::length(toward);
            // Closes the whole excess over 0.7 at once: at distance 1.0 the factor is 0.3 and the
            // segment ends 0.7 away. The test also prevents a division by zero while segments
            // share a position, as they do at the start.
            if (d > 0.7f) seg->transform().SetPosition(p + toward * ((d - 0.7f) / d));
            // Read back after the move, so the next segment follows where this one is now.
            anchor = seg->transform().position();
        }
        world.FixedStep(0.02f);
        // Wraps the run before the tube's length is used up; the chain is pulled back to the head
        // on the next step.
        if (pivot->transform().position().z > TUBE_LENGTH - 10) pivot->transform().SetPosition({0, 0, 0});
    };
    for (int i = 0; i < 100; ++i)
        step();
    for (auto _ : state)
        step();
    state.counters["pairs"] = double(world.touchingPairCount());
}
BENCHMARK(BM_PhysicsSnakeRun)->Unit(benchmark::kMicrosecond);

} // namespace
