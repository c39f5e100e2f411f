// The snake pieces outside the run's chain: the connector, the per-frame pulse, the keyboard test snake
// and the snapping follower chain.
#include <gtest/gtest.h>

#include "gameplay/SDSnakeConnectLine.h"
#include "gameplay/SnakeBody.h"
#include "gameplay/SnakeMovement.h"
#include "gameplay/SnakeMovementTemplate.h"
#include "gameplay/SnakeTarget.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "support/SceneFixture.h"

using namespace platform;
using namespace Snake;

namespace {
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
} // namespace

class SnakeChains : public testsupport::SceneFixture {};

TEST_F(SnakeChains, ConnectorShowsOnlyWithATargetAndStretchesHalfTheDistanceTowardIt) {
    GameObject* parent = GameObject::Create("From");
    parent->transform().SetPosition({1, 2, 3});
    GameObject* go = GameObject::Create("Line");
    go->transform().SetParent(&parent->transform(), false);
    go->transform().SetLocalPosition({5, 5, 5});
    go->transform().SetLocalScale({0.3f, 0.4f, 1});
    auto* line = go->AddComponent<SDSnakeConnectLine>();
    GameObject* to = GameObject::Create("To");
    to->transform().SetPosition({1, 2, 7});

    line->SetTarget(nullptr);
    EXPECT_FALSE(go->activeSelf());
    line->OnUpdate(); // nothing to face: untouched
    ExpectNear(go->transform().localPosition(), {5, 5, 5});

    line->SetTarget(&to->transform());
    EXPECT_TRUE(go->activeSelf());
    line->OnUpdate();
    ExpectNear(go->transform().localPosition(), Vector3(0));
    ExpectNear(go->transform().forward(), {0, 0, 1}); // along +z even though +z is the up hint
    ExpectNear(go->transform().localScale(), {0.3f, 0.4f, 2});

    to->transform().SetPosition({4, 6, 3}); // 5 away, across
    line->OnUpdate();
    ExpectNear(go->transform().forward(), {0.6f, 0.8f, 0});
    EXPECT_NEAR(go->transform().localScale().z, 2.5f, 1e-4f);

    // On top of the target: the facing stays, the length goes to zero.
    to->transform().SetPosition({1, 2, 3.0005f});
    line->OnUpdate();
    ExpectNear(go->transform().forward(), {0.6f, 0.8f, 0});
    EXPECT_NEAR(go->transform().localScale().z, 0.00025f, 1e-5f);
}

TEST_F(SnakeChains, PerFramePulseWaitsWhileNewThenRunsOnceAndRests) {
    GameObject* seg = GameObject::Create("Segment");
    GameObject* holder = GameObject::Create("Holder");
    holder->transform().SetParent(&seg->transform(), false);
    holder->transform().SetLocalScale(Vector3(0.7f));
    auto* t = seg->AddComponent<SnakeTarget>();
    t->m_objHolder = &holder->transform();
    t->m_isNew = true;
    t->StartCoroutine(t->OnScale());
    Step(10);
    EXPECT_FLOAT_EQ(holder->transform().localScale().x, 1.f);
    EXPECT_FLOAT_EQ(t->m_timer, 0.f); // the clock waits for the appear animation
    t->m_isNew = false;
    float peak = 0;
    int frames = 0;
    while (t->m_timer >= 0 && frames < 100) {
        Step();
        ++frames;
        peak = std::max(peak, holder->transform().localScale().x);
    }
    EXPECT_FLOAT_EQ(t->m_timer, -1.f);
    EXPECT_NEAR(frames, 0.45f * 60, 1.5f);
    EXPECT_NEAR(peak, 2.f, 0.05f); // 1 + 2 x 0.5 at the middle
    const float last = holder->transform().localScale().x;
    Step(30); // ended: no second pulse, the clock stays put
    EXPECT_FLOAT_EQ(t->m_timer, -1.f);
    EXPECT_FLOAT_EQ(holder->transform().localScale().x, last);
    EXPECT_LT(last, 1.1f);
}

TEST_F(SnakeChains, KeyboardSnakeRunsForwardTurnsWithTheKeysAndItsPartsCloseUpAtTheHeadsHeight) {
    GameObject* root = GameObject::Create("TestSnake");
    GameObject* first = GameObject::Create("First");
    first->transform().SetParent(&root->transform(), false);
    auto* snake = root->AddComponent<SnakeMovementTemplate>();
    snake->m_bodyParts.emplace_back(&first->transform());
    snake->m_bodyPartTemplate = Prefab("Part", [](GameObject&) {});
    Step();
    ASSERT_EQ(snake->m_bodyParts.size(), 5u);
    for (size_t i = 1; i < 5; ++i)
        EXPECT_EQ(snake->m_bodyParts[i]->parent(), &root->transform());

    const Vector3 start = first->transform().position();
    Step(60);
    const float oneSecond = first->transform().position().z - start.z;
    EXPECT_NEAR(oneSecond, 1.f, 0.03f); // m_speed along its forward (+z)
    host->input().PressKey(KeyCode::M);
    Step(60);
    host->input().ReleaseKey(KeyCode::M);
    EXPECT_NEAR(first->transform().position().z - start.z - oneSecond, 2.f, 0.06f);

    // A second of the right key turns it 50 degrees about its own up.
    const Vector3 f0 = first->transform().forward();
    host->input().PressKey(KeyCode::Right);
    Step(60);
    host->input().ReleaseKey(KeyCode::Right);
    const Vector3 f1 = first->transform().forward();
    EXPECT_NEAR(SignedAngle(f0, f1, {0, 1, 0}), 50.f, 1.5f);

    // A part off the head's height is pulled back to it, never past it.
    Transform& last = *snake->m_bodyParts[4];
    last.SetPosition(last.position() + Vector3(0, 3, 0));
    float prevGap = 3;
    for (int i = 0; i < 120; ++i) {
        Step();
        const float gap = last.position().y - first->transform().position().y;
        EXPECT_GE(gap, -1e-4f);
        EXPECT_LE(gap, prevGap + 1e-4f);
        prevGap = gap;
    }
    EXPECT_LT(prevGap, 0.3f);
    // Every part trails the one in front of it.
    for (size_t i = 1; i < 5; ++i)
        EXPECT_LT(glm::distance(snake->m_bodyParts[i]->position(), snake->m_bodyParts[i - 1]->position()),
                  1.f);
}

TEST_F(SnakeChains, FollowerPartsSnapToTheMarkOfThePartInFrontAndFaceTheHead) {
    // Each piece marks a point one unit behind itself with its SnakeTarget.
    auto piece = [](const char* name, Vector3 at) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetPosition(at);
        GameObject* mark = GameObject::Create("Mark");
        mark->transform().SetParent(&go->transform(), false);
        mark->transform().SetLocalPosition({0, 0, -1});
        go->AddComponent<SnakeTarget>()->m_target = &mark->transform();
        return go;
    };
    GameObject* head = piece("Head", {0, 0, 10});
    head->transform().SetRotation(Euler(0, 90, 0)); // facing +x: its mark is one unit toward -x
    auto* chain = head->AddComponent<SnakeMovement>();
    chain->bodyPartOverTimeFollow = 0.2f;
    SnakeBody* bodies[3];
    for (int i = 0; i < 3; ++i) {
        GameObject* part = piece("Part", {5.f * static_cast<float>(i), 7, 0});
        bodies[i] = part->AddComponent<SnakeBody>();
        bodies[i]->head = &head->transform();
        chain->bodyParts.emplace_back(&part->transform());
    }
    GameObject* stray = piece("Stray", {3, 3, 3}); // not listed: stays where it is
    auto* strayBody = stray->AddComponent<SnakeBody>();
    strayBody->head = &head->transform();

    Step(3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(bodies[i]->myOrder, i);
        EXPECT_FLOAT_EQ(bodies[i]->overTime, 0.2f);
    }
    EXPECT_EQ(strayBody->myOrder, -1);
    ExpectNear(stray->transform().position(), {3, 3, 3});
    // Snapped in a line behind the head, each turned to face it (which turns its own mark behind it).
    for (int i = 0; i < 3; ++i) {
        ExpectNear(chain->bodyParts[static_cast<size_t>(i)]->position(),
                   {-1.f - static_cast<float>(i), 0, 10});
        ExpectNear(chain->bodyParts[static_cast<size_t>(i)]->forward(), {1, 0, 0});
    }
    // The head's step length, measured per fixed step.
    struct Mover : Component {
        void FixedUpdate() override { transform().Translate({0.5f, 0, 0}, Space::World); }
    };
    head->AddComponent<Mover>();
    Step(10);
    EXPECT_NEAR(chain->velocity, 0.5f, 1e-4f);
    // The first part snapped to the head's mark, one behind the head's new place.
    ExpectNear(chain->bodyParts[0]->position(), head->transform().position() + Vector3(-1, 0, 0), 0.51f);
}
