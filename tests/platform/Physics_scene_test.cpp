// Bodies, colliders, contact and trigger messages, gravity, forces and ray casts on the headless engine.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/PhysicsTubeMesh.h"
#include "platform/core/Engine.h"
#include "platform/math/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "support/SceneFixture.h"

using namespace platform;

namespace {

// Counts every physics message its object receives, and who the other side was.
class Recorder : public Component {
public:
    int collisionEnter = 0, collisionExit = 0, triggerEnter = 0, triggerExit = 0;
    Collision lastEnter;
    std::vector<std::string> log;

    void OnCollisionEnter(const Collision& c) override {
        ++collisionEnter;
        lastEnter = c;
        log.push_back("+c " + c.gameObject->name());
    }
    void OnCollisionExit(const Collision& c) override {
        ++collisionExit;
        log.push_back("-c " + c.gameObject->name());
    }
    void OnTriggerEnter(Collider& c) override {
        ++triggerEnter;
        log.push_back("+t " + c.gameObject().name());
    }
    void OnTriggerExit(Collider& c) override {
        ++triggerExit;
        log.push_back("-t " + c.gameObject().name());
    }
    int enters() const { return collisionEnter + triggerEnter; }
    int exits() const { return collisionExit + triggerExit; }
};

class PhysicsScene : public testsupport::SceneFixture {
protected:
    void Seconds(float s) { Step(int(std::lround(s * 60))); }

    GameObject* Object(const char* name, Vector3 pos, Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name, parent);
        go->transform().SetPosition(pos);
        return go;
    }
    Rigidbody* Body(GameObject* go, bool kinematic = false, bool gravity = true) {
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetKinematic(kinematic);
        rb->SetUseGravity(gravity);
        return rb;
    }
    GameObject* Floor(Vector3 pos = {0, 0, 0}) {
        GameObject* go = Object("floor", pos);
        go->AddComponent<BoxCollider>(Vector3(20, 1, 20));
        return go;
    }
};

// ---- contacts and triggers ---------------------------------------------------------------------------

TEST_F(PhysicsScene, PassingThroughReportsOneBeginAndOneEndOnBothSides) {
    // A kinematic sphere sweeps through a box: solid or trigger, static or on a kinematic body.
    struct Case {
        bool trigger;
        bool boxBody;
        bool sphereDynamic; // moved by velocity instead of its transform
    };
    for (Case k : {Case{false, false, false}, Case{true, false, false}, Case{false, true, false},
                   Case{true, true, false}, Case{true, false, true}}) {
        SCOPED_TRACE(testing::Message() << "trigger " << k.trigger << " boxBody " << k.boxBody << " dynamic "
                                        << k.sphereDynamic);
        GameObject* box = Object("box", {0, 0, 0});
        auto* bc = box->AddComponent<BoxCollider>(Vector3(1));
        bc->SetTrigger(k.trigger);
        if (k.boxBody) Body(box, true);
        auto* boxRec = box->AddComponent<Recorder>();

        GameObject* ball = Object("ball", {0, 0, -3});
        ball->AddComponent<SphereCollider>(0.25f);
        Rigidbody* rb = Body(ball, !k.sphereDynamic, false);
        auto* ballRec = ball->AddComponent<Recorder>();
        if (k.sphereDynamic) rb->SetVelocity({0, 0, 3});

        int enteredAt = -1;
        for (int f = 0; f < 180; ++f) {
            if (!k.sphereDynamic) ball->transform().SetPosition({0, 0, -3 + 6 * float(f) / 180});
            Step();
            if (enteredAt < 0 && ballRec->enters() > 0) enteredAt = f;
        }
        EXPECT_EQ(ballRec->enters(), 1);
        EXPECT_EQ(ballRec->exits(), 1);
        EXPECT_EQ(boxRec->enters(), 1);
        EXPECT_EQ(boxRec->exits(), 1);
        EXPECT_EQ(k.trigger ? ballRec->triggerEnter : ballRec->collisionEnter, 1);
        // The begin came when the surfaces met (z = -0.75), not at the first broadphase overlap.
        float zAtEnter = -3 + 6 * float(enteredAt) / 180;
        if (!k.sphereDynamic) {
            EXPECT_NEAR(zAtEnter, -0.75f, 0.1f);
        }
        DestroyImmediate(box);
        DestroyImmediate(ball);
    }
}

TEST_F(PhysicsScene, RestingBodyBeginsOnceAndNeverFlickers) {
    Floor();
    GameObject* cube = Object("cube", {0, 2, 0});
    cube->AddComponent<BoxCollider>(Vector3(0.5f));
    Body(cube);
    auto* rec = cube->AddComponent<Recorder>();
    Seconds(4);
    EXPECT_EQ(rec->collisionEnter, 1);
    EXPECT_EQ(rec->collisionExit, 0);
    EXPECT_NEAR(cube->transform().position().y, 0.75f, 0.03f);
    EXPECT_EQ(rec->lastEnter.gameObject->name(), "floor");
    EXPECT_EQ(rec->lastEnter.rigidbody, nullptr);
    EXPECT_GT(rec->lastEnter.contactCount, 0);
    EXPECT_GT(rec->lastEnter.contact.normal.y, 0.9f);   // pushes the cube up, away from the floor
    EXPECT_LT(rec->lastEnter.relativeVelocity.y, -1.f); // it was falling onto it
}

TEST_F(PhysicsScene, ChildColliderMessagesReachTheBodysObjectToo) {
    GameObject* floor = Floor();
    auto* floorRec = floor->AddComponent<Recorder>();
    GameObject* root = Object("root", {0, 3, 0});
    Rigidbody* rb = Body(root);
    auto* rootRec = root->AddComponent<Recorder>();
    GameObject* part = Object("part", {1, 3, 0}, &root->transform());
    part->AddComponent<SphereCollider>(0.5f);
    auto* partRec = part->AddComponent<Recorder>();
    Seconds(3);
    EXPECT_EQ(partRec->collisionEnter, 1);
    EXPECT_EQ(rootRec->collisionEnter, 1);
    EXPECT_EQ(floorRec->collisionEnter, 1);
    EXPECT_EQ(floorRec->lastEnter.gameObject, part);
    EXPECT_EQ(floorRec->lastEnter.rigidbody, rb);
    EXPECT_EQ(part->GetComponent<SphereCollider>()->attachedRigidbody(), rb);
    // The child's sphere carried the body: it rests on its surface, not on the root's origin.
    EXPECT_NEAR(part->transform().position().y, 1.0f, 0.05f);
}

TEST_F(PhysicsScene, LeavingByDeactivationOrDestructionEndsPairsWithOneEndMessage) {
    enum How { Deactivate, DisableCollider, Destroy_, DestroyNow, DeactivateSelf };
    for (How how : {Deactivate, DisableCollider, Destroy_, DestroyNow, DeactivateSelf}) {
        SCOPED_TRACE(int(how));
        GameObject* head = Object("head", {0, 0, 0});
        head->AddComponent<SphereCollider>(0.5f);
        Body(head, true);
        auto* headRec = head->AddComponent<Recorder>();
        GameObject* wall = Object("wall", {0.8f, 0, 0});
        wall->AddComponent<BoxCollider>(Vector3(1));
        auto* wallRec = wall->AddComponent<Recorder>();
        GameObject* zone = Object("zone", {-0.5f, 0, 0});
        zone->AddComponent<BoxCollider>(Vector3(1))->SetTrigger(true);
        auto* zoneRec = zone->AddComponent<Recorder>();
        Step(3);
        ASSERT_EQ(headRec->collisionEnter, 1);
        ASSERT_EQ(headRec->triggerEnter, 1);

        switch (how) {
        case Deactivate:
            wall->SetActive(false), zone->SetActive(false);
            break;
        case DisableCollider:
            wall->GetComponent<Collider>()->SetEnabled(false);
            zone->GetComponent<Collider>()->SetEnabled(false);
            break;
        case Destroy_:
            Destroy(wall), Destroy(zone);
            break;
        case DestroyNow:
            DestroyImmediate(wall), DestroyImmediate(zone);
            break;
        case DeactivateSelf:
            head->SetActive(false);
            break;
        }
        Step(5);
        if (how == DeactivateSelf) {
            EXPECT_EQ(wallRec->collisionExit, 1);
            EXPECT_EQ(zoneRec->triggerExit, 1);
            EXPECT_EQ(headRec->exits(), 0); // the one that left hears nothing
            head->SetActive(true);          // back in: the pairs begin again
            Step(2);
            EXPECT_EQ(wallRec->collisionEnter, 2);
            EXPECT_EQ(zoneRec->triggerEnter, 2);
        } else {
            EXPECT_EQ(headRec->collisionExit, 1);
            EXPECT_EQ(headRec->triggerExit, 1);
            if (how == Deactivate || how == DisableCollider) {
                EXPECT_EQ(wallRec->exits(), 0);
            }
        }
        EXPECT_EQ(PhysicsWorld::Get().touchingPairCount(), how == DeactivateSelf ? 2u : 0u);
        DestroyImmediate(head);
        if (how != Destroy_ && how != DestroyNow) DestroyImmediate(wall), DestroyImmediate(zone);
        Step();
    }
}

// Turns a trigger off from inside the message, as a collected pickup does.
class ConsumeOnEnter : public Component {
public:
    void OnTriggerEnter(Collider& other) override { other.gameObject().SetActive(false); }
};

TEST_F(PhysicsScene, TriggerSwitchedOffInsideItsEnterMessageEndsCleanly) {
    GameObject* head = Object("head", {0, 0, 0});
    head->AddComponent<SphereCollider>(0.5f);
    Body(head, true);
    head->AddComponent<ConsumeOnEnter>();
    auto* headRec = head->AddComponent<Recorder>();
    GameObject* gem = Object("gem", {0, 0, 0.4f});
    gem->AddComponent<SphereCollider>(0.3f)->SetTrigger(true);
    auto* gemRec = gem->AddComponent<Recorder>();
    Step(5);
    EXPECT_FALSE(gem->activeSelf());
    EXPECT_EQ(headRec->triggerEnter, 1);
    EXPECT_EQ(headRec->triggerExit, 1);
    EXPECT_EQ(gemRec->enters() + gemRec->exits(), 0); // switched off before its own message
    EXPECT_EQ(PhysicsWorld::Get().touchingPairCount(), 0u);
}

// Switches off the first gem it touches, and on every exit the next one: removals nested in messages.
class ChainOff : public Component {
public:
    std::vector<GameObject*> gems;
    size_t next = 0;
    void OffNext() {
        if (next < gems.size()) gems[next++]->SetActive(false);
    }
    void OnTriggerEnter(Collider&) override { OffNext(); }
    void OnTriggerExit(Collider&) override { OffNext(); }
};

TEST_F(PhysicsScene, CollidersSwitchedOffInsideMessagesEndEveryPairOnce) {
    GameObject* head = Object("head", {0, 0, 0});
    head->AddComponent<SphereCollider>(0.5f);
    Body(head, true);
    auto* chain = head->AddComponent<ChainOff>();
    auto* headRec = head->AddComponent<Recorder>();
    std::vector<Recorder*> gemRecs;
    for (int i = 0; i < 4; ++i) {
        GameObject* gem = Object(("gem" + std::to_string(i)).c_str(), {0.1f * float(i), 0, 0.3f});
        gem->AddComponent<SphereCollider>(0.3f)->SetTrigger(true);
        gemRecs.push_back(gem->AddComponent<Recorder>());
        chain->gems.push_back(gem);
    }
    Step(5);
    for (GameObject* gem : chain->gems)
        EXPECT_FALSE(gem->activeSelf());
    // Each gem the head heard begin of it also hears end of, once; a gem switched off before its own
    // message hears nothing.
    EXPECT_EQ(headRec->triggerEnter, headRec->triggerExit);
    EXPECT_GE(headRec->triggerEnter, 1);
    for (Recorder* r : gemRecs)
        EXPECT_EQ(r->enters(), r->exits());
    EXPECT_EQ(PhysicsWorld::Get().touchingPairCount(), 0u);
    EXPECT_EQ(PhysicsWorld::Get().colliderCount(), 1u);
}

TEST_F(PhysicsScene, StaticCollidersTouchingEachOtherReportNothing) {
    GameObject* a = Object("a", {0, 0, 0});
    a->AddComponent<BoxCollider>(Vector3(1));
    auto* ra = a->AddComponent<Recorder>();
    GameObject* b = Object("b", {0.5f, 0, 0});
    b->AddComponent<BoxCollider>(Vector3(1))->SetTrigger(true);
    Step(3);
    EXPECT_EQ(ra->enters(), 0);
}

// ---- bodies -----------------------------------------------------------------------------------------

TEST_F(PhysicsScene, GravityChangedMidRunTurnsTheFall) {
    GameObject* ball = Object("ball", {0, 0, 0});
    ball->AddComponent<SphereCollider>(0.5f);
    Rigidbody* rb = Body(ball);
    GameObject* floating = Object("floating", {5, 0, 0});
    floating->AddComponent<SphereCollider>(0.5f);
    Body(floating, false, false);
    Seconds(0.5f);
    EXPECT_LT(rb->velocity().y, -4.f);
    Physics::SetGravity({9.81f * 3, 0, 0});
    Seconds(0.5f);
    EXPECT_GT(rb->velocity().x, 10.f);
    EXPECT_GT(ball->transform().position().x, 3.f);
    EXPECT_EQ(floating->transform().position(), Vector3(5, 0, 0)); // gravity off: untouched
    Physics::SetGravity({0, 0, 0});
    Vector3 v = rb->velocity();
    Seconds(0.5f);
    EXPECT_NEAR(glm::length(rb->velocity() - v), 0.f, 1e-3f);
    EXPECT_EQ(Physics::gravity(), Vector3(0));
}

TEST_F(PhysicsScene, ForceModesChangeVelocityByTheirRule) {
    // Mass 2, one 0.02 s step, a push of 10 along x.
    struct Case {
        ForceMode mode;
        float dv;
    };
    Physics::SetGravity({0, 0, 0});
    for (auto [mode, dv] :
         {Case{ForceMode::Force, 10 / 2.f * 0.02f}, Case{ForceMode::Acceleration, 10 * 0.02f},
          Case{ForceMode::Impulse, 10 / 2.f}, Case{ForceMode::VelocityChange, 10}}) {
        SCOPED_TRACE(int(mode));
        GameObject* go = Object("b", {0, 0, 0});
        go->AddComponent<SphereCollider>(0.5f);
        Rigidbody* rb = Body(go);
        rb->SetMass(2);
        rb->SetVelocity({1, 0, 0});
        rb->AddForce({10, 0, 0}, mode);
        engine->Tick(0.02f);
        EXPECT_NEAR(rb->velocity().x, 1 + dv, 1e-4f);
        engine->Tick(0.02f); // forces last one step; impulses are instant
        EXPECT_NEAR(rb->velocity().x, 1 + dv, 1e-4f);
        EXPECT_GT(go->transform().position().x, 0.02f);
        DestroyImmediate(go);
    }
    // Torque: velocity change is direct, acceleration scales with the step; frozen axes stay still.
    GameObject* go = Object("spin", {0, 0, 0});
    go->AddComponent<SphereCollider>(0.5f);
    Rigidbody* rb = Body(go);
    rb->SetAngularDrag(0);
    rb->SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotationX);
    rb->AddTorque({0, 0, 2}, ForceMode::VelocityChange);
    rb->AddTorque({0, 0, 10}, ForceMode::Acceleration);
    rb->AddTorque({5, 0, 0}, ForceMode::VelocityChange);
    rb->AddForce({0, 50, 0}, ForceMode::VelocityChange);
    engine->Tick(0.02f);
    rb->SetVelocity({0, 3, 0}); // frozen axes stay frozen even when set directly
    EXPECT_NEAR(rb->velocity().y, 0, 1e-6f);
    EXPECT_NEAR(rb->angularVelocity().z, 2 + 10 * 0.02f, 1e-3f);
    EXPECT_NEAR(rb->angularVelocity().x, 0, 1e-6f);
    EXPECT_NEAR(rb->velocity().y, 0, 1e-6f);
    rb->SetMaxAngularVelocity(1);
    rb->SetAngularVelocity({0, 0, 30});
    EXPECT_NEAR(glm::length(rb->angularVelocity()), 1, 1e-4f);
}

TEST_F(PhysicsScene, DragSlowsLinearMotion) {
    Physics::SetGravity({0, 0, 0});
    GameObject* go = Object("b", {0, 0, 0});
    go->AddComponent<SphereCollider>(0.5f);
    Rigidbody* rb = Body(go);
    rb->SetDrag(2);
    rb->SetVelocity({4, 0, 0});
    engine->Tick(0.02f);
    // Four substeps of 1 / (1 + 2 * 0.005).
    EXPECT_NEAR(rb->velocity().x, 4 / std::pow(1.01f, 4.f), 1e-3f);
}

TEST_F(PhysicsScene, KinematicSwitchHoldsAndReleasesTheBody) {
    Floor();
    GameObject* box = Object("box", {0, 5, 0});
    box->AddComponent<BoxCollider>(Vector3(1));
    Rigidbody* rb = Body(box, true);
    Seconds(1);
    EXPECT_EQ(box->transform().position(), Vector3(0, 5, 0));
    rb->AddForce({0, 100, 0}, ForceMode::VelocityChange); // no effect on kinematic bodies
    rb->SetKinematic(false);
    Seconds(2);
    EXPECT_NEAR(box->transform().position().y, 1.0f, 0.03f);
    rb->SetKinematic(true);
    box->transform().SetPosition({0, 3, 0});
    Seconds(1);
    EXPECT_NEAR(box->transform().position().y, 3.f, 1e-5f);
}

TEST_F(PhysicsScene, BodyAddedAtRunTimeTakesOverExistingColliders) {
    // A segment that was part of the static scene falls apart: body added afterwards, then an impulse.
    Floor();
    GameObject* seg = Object("seg", {0, 4, 0});
    seg->AddComponent<BoxCollider>(Vector3(0.5f));
    Step(10);
    EXPECT_EQ(seg->transform().position().y, 4.f);
    Rigidbody* rb = Body(seg);
    rb->AddForce({3, 0, 0}, ForceMode::Impulse);
    seg->AddComponent<SphereCollider>(0.25f, Vector3(0, 0.5f, 0)); // a collider added after the body
    EXPECT_EQ(seg->GetComponent<BoxCollider>()->attachedRigidbody(), rb);
    EXPECT_EQ(seg->GetComponent<SphereCollider>()->attachedRigidbody(), rb);
    Seconds(3);
    EXPECT_NEAR(seg->transform().position().y, 0.75f, 0.05f); // rests on the floor, not through it
    EXPECT_GT(seg->transform().position().x, 1.f);
    // Removing the body again leaves a static collider where it lies.
    Vector3 rest = seg->transform().position();
    DestroyImmediate(rb);
    EXPECT_EQ(seg->GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);
    Seconds(1);
    EXPECT_EQ(seg->transform().position(), rest);
    // A body whose own object is scaled gets a bigger collider.
    GameObject* big = Object("big", {5, 4, 0});
    big->AddComponent<SphereCollider>(0.5f);
    Body(big);
    big->transform().SetLocalScale(Vector3(3));
    Seconds(2);
    EXPECT_NEAR(big->transform().position().y, 2.f, 0.05f);
}

TEST_F(PhysicsScene, StaticAndKinematicCollidersFollowTheirTransforms) {
    // A ring part that slides and turns, one static and one on a kinematic body.
    for (bool kinematic : {false, true}) {
        SCOPED_TRACE(kinematic);
        GameObject* ring = Object("ring", {0, 0, 5});
        if (kinematic) Body(ring, true);
        GameObject* part = Object("part", {0, 2, 5}, &ring->transform());
        part->AddComponent<BoxCollider>(Vector3(1, 0.2f, 0.2f));
        Step();
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0, 2, 0}, {0, 0, 1}, hit));
        EXPECT_NEAR(hit.distance, 4.9f, 1e-3f);
        EXPECT_EQ(hit.collider->gameObject().name(), "part");
        ring->transform().SetPosition({0, 0, 8});
        ring->transform().SetEulerAngles({0, 0, 90}); // part swings from +y to -x
        Step(2);
        EXPECT_FALSE(Physics::Raycast({0, 2, 0}, {0, 0, 1}, 100.f));
        ASSERT_TRUE(Physics::Raycast({-2, 0, 0}, {0, 0, 1}, hit));
        EXPECT_NEAR(hit.distance, 7.9f, 1e-3f);
        EXPECT_NEAR(hit.normal.z, -1.f, 1e-4f);
        // Popping in by scale resizes the parts (and moves them with the scaled frame).
        ring->transform().SetLocalScale(Vector3(2));
        Step(2);
        ASSERT_TRUE(Physics::Raycast({-4, 0, 0}, {0, 0, 1}, hit));
        EXPECT_NEAR(hit.distance, 7.8f, 1e-3f);
        DestroyImmediate(ring);
    }
}

TEST_F(PhysicsScene, RestingBodyWakesWhenItsStaticSupportMovesAway) {
    GameObject* shelf = Floor();
    GameObject* box = Object("box", {0, 2, 0});
    box->AddComponent<BoxCollider>(Vector3(0.5f));
    Rigidbody* rb = Body(box);
    Seconds(4);
    ASSERT_TRUE(rb->IsSleeping());
    shelf->transform().SetPosition({30, 0, 0});
    Seconds(1);
    EXPECT_FALSE(rb->IsSleeping());
    EXPECT_LT(box->transform().position().y, -1.f);
}

TEST_F(PhysicsScene, KinematicBodyPushesDynamicOnes) {
    Physics::SetGravity({0, 0, 0});
    GameObject* pusher = Object("pusher", {0, 0, 0});
    pusher->AddComponent<BoxCollider>(Vector3(1));
    Body(pusher, true);
    GameObject* box = Object("box", {1.5f, 0, 0});
    box->AddComponent<BoxCollider>(Vector3(1));
    Body(box);
    for (int f = 0; f < 60; ++f) {
        pusher->transform().SetPosition({2 * float(f) / 60, 0, 0});
        Step();
    }
    EXPECT_GT(box->transform().position().x, 2.4f);
    // A jump across the scene is a teleport: nothing in between gets swept along.
    GameObject* ball = Object("ball", {10, 0, 0});
    ball->AddComponent<SphereCollider>(0.5f);
    Rigidbody* rb = Body(ball);
    pusher->transform().SetPosition({6, 0, 0});
    engine->Tick(0.02f);
    pusher->transform().SetPosition({14, 0, 0}); // a sweep's substeps would pass right through the ball
    engine->Tick(0.02f);
    engine->Tick(0.02f);
    EXPECT_LT(glm::length(rb->velocity()), 0.5f) << ball->transform().position().x << " " << rb->velocity().x;
}

// ---- layers -----------------------------------------------------------------------------------------

TEST_F(PhysicsScene, LayerMatrixDecidesWhatCollides) {
    Physics::IgnoreLayerCollision(8, 9);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 8));
    GameObject* floor = Floor();
    floor->SetLayer(9);
    struct Case {
        int layer;
        bool lands;
    };
    std::vector<GameObject*> balls;
    std::vector<Case> cases = {{0, true}, {8, false}, {9, true}};
    for (size_t i = 0; i < cases.size(); ++i) {
        GameObject* b = Object("ball", {float(i) * 3 - 3, 2, 0});
        b->SetLayer(cases[i].layer);
        b->AddComponent<SphereCollider>(0.5f);
        Body(b);
        balls.push_back(b);
    }
    Seconds(1.5f);
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(balls[i]->transform().position().y > 0, cases[i].lands) << cases[i].layer;
    // Moving a resting body onto an ignored layer at run time drops it through.
    balls[0]->SetLayer(8);
    balls[0]->GetComponent<Rigidbody>()->SetVelocity({0, -0.1f, 0});
    Seconds(1.5f);
    EXPECT_LT(balls[0]->transform().position().y, 0);
    // And a change of the matrix applies to bodies already in the world.
    Physics::IgnoreLayerCollision(8, 9, false);
    balls[1]->transform().SetPosition({0, 2, 5});
    balls[1]->GetComponent<Rigidbody>()->SetVelocity({0, 0, 0});
    Seconds(1.5f);
    EXPECT_GT(balls[1]->transform().position().y, 0);
}

// ---- ray casts ----------------------------------------------------------------------------------------

TEST_F(PhysicsScene, RayOnTheTubeReturnsTheTextureCoordinateAtTheHit) {
    const float radius = 2, length = 10;
    const int sides = 64;
    GameObject* tube = Object("tube", {0, 0, 0});
    tube->AddComponent<MeshCollider>(testsupport::MakeTubeMesh(radius, length, sides, 10));
    Step();
    for (float deg : {10.f, 95.f, 181.f, 300.f})
        for (float z : {1.5f, 7.25f}) {
            SCOPED_TRACE(testing::Message() << deg << " deg at z " << z);
            float a = deg * Mathf::Deg2Rad;
            Vector3 dir(std::cos(a), std::sin(a), 0);
            RaycastHit hit;
            ASSERT_TRUE(Physics::Raycast({0, 0, z}, dir, hit, 10));
            EXPECT_NEAR(hit.distance, radius, 0.01f);
            EXPECT_NEAR(hit.point.z, z, 1e-4f);
            EXPECT_GT(glm::dot(hit.normal, -dir), 0.99f); // faces back toward the axis
            EXPECT_NEAR(hit.textureCoord.x, deg / 360.f, 0.002f);
            EXPECT_NEAR(hit.textureCoord.y, z / length, 1e-4f);
            EXPECT_GE(hit.triangleIndex, 0);
            EXPECT_EQ(hit.collider, tube->GetComponent<MeshCollider>());
        }
    // A moved, scaled tube still maps its surface.
    tube->transform().SetPosition({10, 0, 0});
    tube->transform().SetLocalScale({2, 2, 1});
    Step();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({10, 0, 5}, {0, 1, 0}, hit));
    EXPECT_NEAR(hit.distance, 4, 0.01f);
    EXPECT_NEAR(hit.textureCoord.x, 0.25f, 0.002f);
    EXPECT_NEAR(hit.textureCoord.y, 0.5f, 1e-4f);
}

TEST_F(PhysicsScene, MeshCollidersShareOneTreeAndFollowAnAnimatedScale) {
    // A 2 x 2 square facing the ray, as a ring part is a flat-ish mesh.
    auto square = std::make_shared<Mesh>();
    square->vertices = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}};
    square->triangles = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2}; // both faces
    GameObject* near = Object("near", {0, 0, 5});
    near->AddComponent<MeshCollider>(square);
    GameObject* far = Object("far", {0, 0, 9});
    far->AddComponent<MeshCollider>(square);
    Step();
    EXPECT_EQ(PhysicsWorld::Get().meshTreeCount(), 1u);
    RaycastHit hit;
    const Vector3 offAxis(2.5f, 0, 0); // outside the square at scale 1
    ASSERT_FALSE(Physics::Raycast(offAxis, {0, 0, 1}, hit));
    // The scale grows over several steps, as a ring pops in; the ray reads each new size.
    for (float s : {0.f, 0.5f, 2.f, 3.f, 1.f, 3.f}) {
        near->transform().SetLocalScale(Vector3(s, s, 1));
        Step(2); // at least one fixed step
        const bool covers = s * 1.f > 2.5f;
        ASSERT_EQ(Physics::Raycast(offAxis, {0, 0, 1}, hit), covers) << "scale " << s;
        if (covers) {
            EXPECT_EQ(hit.collider->gameObject().name(), "near");
            EXPECT_NEAR(hit.distance, 5, 1e-3f);
        }
        ASSERT_TRUE(Physics::Raycast({0.75f, 0.75f, 0}, {0, 0, 1}, hit));
        EXPECT_EQ(hit.collider->gameObject().name(), s > 0.75f ? "near" : "far") << "scale " << s;
        EXPECT_EQ(PhysicsWorld::Get().meshTreeCount(), 1u);
    }
    // The tree outlives its colliders while the mesh lives (the next ring of that template reuses it),
    // and goes with the mesh.
    DestroyImmediate(near);
    DestroyImmediate(far);
    Step();
    EXPECT_EQ(PhysicsWorld::Get().meshTreeCount(), 1u);
    square.reset();
    EXPECT_EQ(PhysicsWorld::Get().meshTreeCount(), 0u);
}

TEST_F(PhysicsScene, PrimitiveCollidersFollowAnAnimatedScaleInPlace) {
    // A diamond's or a marker's collider pops in by scale: the shape is resized where it stands.
    struct Case {
        const char* what;
        std::function<void(GameObject*)> add;
        float reach; // half its extent across the ray's offset axis (x) at scale 1
    };
    const Case cases[] = {
        {"sphere", [](GameObject* g) { g->AddComponent<SphereCollider>(0.5f); }, 0.5f},
        {"box", [](GameObject* g) { g->AddComponent<BoxCollider>(Vector3(1, 2, 1)); }, 0.5f},
        {"capsule along x", [](GameObject* g) { g->AddComponent<CapsuleCollider>(0.25f, 2.f, 0); }, 1.f},
        {"capsule along y", [](GameObject* g) { g->AddComponent<CapsuleCollider>(0.5f, 3.f, 1); }, 0.5f},
        {"capsule along z", [](GameObject* g) { g->AddComponent<CapsuleCollider>(0.5f, 1.f, 2); }, 0.5f},
    };
    for (const Case& c : cases) {
        GameObject* go = Object(c.what, {0, 0, 5});
        c.add(go);
        Step();
        for (float s : {0.f, 1.f, 2.f, 3.f, 0.5f}) {
            go->transform().SetLocalScale(Vector3(s));
            Step(2);
            if (s == 0) continue; // from nothing: a speck with Bullet's margin round it
            RaycastHit hit;
            // Off the axis by a little less, then a little more, than the scaled reach.
            EXPECT_TRUE(Physics::Raycast({c.reach * s * 0.9f, 0, 0}, {0, 0, 1}, hit)) << c.what << " " << s;
            EXPECT_FALSE(Physics::Raycast({c.reach * s * 1.1f, 0, 0}, {0, 0, 1}, hit)) << c.what << " " << s;
        }
        DestroyImmediate(go);
    }
}

TEST_F(PhysicsScene, RaycastHonoursDistanceLayersAndTriggers) {
    GameObject* wall = Object("wall", {0, 0, 5});
    wall->AddComponent<BoxCollider>(Vector3(4, 4, 1));
    GameObject* zone = Object("zone", {0, 0, 2});
    zone->AddComponent<BoxCollider>(Vector3(4, 4, 1))->SetTrigger(true);
    GameObject* hidden = Object("hidden", {0, 0, 3});
    hidden->SetLayer(2); // "Ignore Raycast"
    hidden->AddComponent<BoxCollider>(Vector3(4, 4, 1));
    GameObject* ball = Object("ball", {0, 0, 8});
    ball->AddComponent<SphereCollider>(0.5f);
    Rigidbody* rb = Body(ball, true);
    Step();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "wall");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-4f);
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.textureCoord, Vector2(0));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 4.4f));
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, Physics::DefaultRaycastLayers, true));
    EXPECT_EQ(hit.collider->gameObject().name(), "zone");
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, Physics::AllLayers));
    EXPECT_EQ(hit.collider->gameObject().name(), "hidden");
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, 1 << 5));
    ASSERT_TRUE(Physics::Raycast({0, 0, 10}, {0, 0, -1}, hit));
    EXPECT_EQ(hit.rigidbody, rb);
    // A ray that starts inside a collider (the head casting at the wall) does not hit it.
    ASSERT_TRUE(Physics::Raycast({0, 0, 8}, {0, 0, -1}, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "wall");
    ASSERT_TRUE(Physics::Raycast({0.5f, 0.5f, 5}, {0, 0, -1}, hit, 100, Physics::AllLayers));
    EXPECT_EQ(hit.collider->gameObject().name(), "hidden");
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, 10.f)); // no direction, no hit
    EXPECT_FALSE(Physics::Raycast2D({0, 0}, {1, 0}));
}

// ---- debris in the tube ---------------------------------------------------------------------------------

TEST_F(PhysicsScene, SmallFastDebrisComesToRestInsideTheTube) {
    const float radius = 2;
    GameObject* tube = Object("tube", {0, 0, 0});
    tube->AddComponent<MeshCollider>(testsupport::MakeTubeMesh(radius, 20, 48, 20));
    for (float z : {0.f, 20.f}) // closed ends, so only the wall can lose a piece
        Object("cap", {0, 0, z}, &tube->transform())->AddComponent<BoxCollider>(Vector3(6, 6, 0.5f));
    Random::InitState(7);
    std::vector<Rigidbody*> debris;
    for (int i = 0; i < 24; ++i) {
        GameObject* d =
            Object("debris", {Random::Range(-1.f, 1.f), Random::Range(-1.f, 1.f), 4 + float(i) / 2});
        if (i % 2)
            d->AddComponent<SphereCollider>(0.1f);
        else
            d->AddComponent<BoxCollider>(Vector3(0.2f));
        Rigidbody* rb = Body(d);
        rb->SetMass(0.1f);
        Vector3 v = Random::insideUnitSphere() * 40.f; // fast enough to cross a wall in one step
        rb->SetVelocity(v);
        debris.push_back(rb);
    }
    Seconds(8);
    for (Rigidbody* rb : debris) {
        Vector3 p = rb->transform().position();
        EXPECT_LT(std::hypot(p.x, p.y), radius) << "tunnelled out";
        EXPECT_LT(glm::length(rb->velocity()), 0.05f) << "still moving";
    }
    // And they stay still: positions no longer change.
    std::vector<Vector3> before;
    for (Rigidbody* rb : debris)
        before.push_back(rb->transform().position());
    Seconds(1);
    for (size_t i = 0; i < debris.size(); ++i)
        EXPECT_LT(glm::length(debris[i]->transform().position() - before[i]), 1e-3f);
}

} // namespace
