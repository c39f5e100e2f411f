// The frame loop's contract: lifecycle order, destroy, routines, fixed steps, scenes, prefabs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Prefab.h"
#include "support/SceneFixture.h"

using namespace platform;
using testsupport::SceneFixture;

namespace {
// Shared by Probe and Ordered, and kept outside the components so that entries outlive them.
std::vector<std::string> g_log;

// Records each lifecycle callback as "id.Name". The tests compare these strings exactly, so
// changing a suffix here breaks them.
struct Probe : Component {
    std::string id;
    explicit Probe(std::string i = "p") : id(std::move(i)) {}
    void Awake() override { g_log.push_back(id + ".Awake"); }
    void OnEnable() override { g_log.push_back(id + ".OnEnable"); }
    void Start() override { g_log.push_back(id + ".Start"); }
    void Update() override { g_log.push_back(id + ".Update"); }
    void FixedUpdate() override { g_log.push_back(id + ".Fixed"); }
    void LateUpdate() override { g_log.push_back(id + ".Late"); }
    void OnDisable() override { g_log.push_back(id + ".OnDisable"); }
    void OnDestroy() override { g_log.push_back(id + ".OnDestroy"); }
};

// Logs its bare id on Update, so the log shows nothing but the order in which components were
// updated.
struct Ordered : Component {
    int order;
    std::string id;
    Ordered(int o, std::string i) : order(o), id(std::move(i)) {}
    int ExecutionOrder() const override { return order; }
    void Update() override { g_log.push_back(id); }
};

class EngineTest : public SceneFixture {
protected:
    // The base SetUp runs first; clearing afterwards drops entries left by an earlier test, such
    // as those logged during its teardown.
    void SetUp() override {
        SceneFixture::SetUp();
        g_log.clear();
    }
    int Count(const std::string& entry) { return static_cast<int>(std::count(g_log.begin(), g_log.end(), entry)); }
};
} // namespace

TEST_F(EngineTest, LifecycleRunsAwakeEnableStartThenUpdates) {
    GameObject::Create("a")->AddComponent<Probe>("a");
    Step();
    // There is no Fixed entry because a single 1/60 s frame is shorter than the 0.02 s fixed step.
    std::vector<std::string> want = {"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.Late"};
    EXPECT_EQ(g_log, want);
}

TEST_F(EngineTest, AwakeWaitsForFirstActivation) {
    GameObject* parent = GameObject::Create("parent");
    parent->SetActive(false);
    GameObject* child = GameObject::Create("child", &parent->transform());
    child->AddComponent<Probe>("c");
    Step(2);
    EXPECT_TRUE(g_log.empty());
    parent->SetActive(true);
    // Checked before the next Step: Awake and OnEnable run inside SetActive itself, while Start
    // waits for the frame.
    EXPECT_EQ(g_log, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    Step();
    EXPECT_EQ(Count("c.Start"), 1);
    parent->SetActive(false);
    EXPECT_EQ(g_log.back(), "c.OnDisable");
    parent->SetActive(true);
    Step();
    EXPECT_EQ(Count("c.Awake"), 1) << "Awake runs once";
    EXPECT_EQ(Count("c.Start"), 1) << "Start runs once";
}

TEST_F(EngineTest, ComponentsWaitingInactiveStartInOrderOnceActive) {
    GameObject* objects[3];
    for (int i = 0; i < 3; ++i) {
        objects[i] = GameObject::Create(std::string(1, char('a' + i)));
        // Switched off before the Probe is added, so the component is created asleep.
        objects[i]->SetActive(false);
        objects[i]->AddComponent<Probe>(std::string(1, char('a' + i)));
    }
    auto* disabled = GameObject::Create("d")->AddComponent<Probe>("d");
    // This one has already been through Awake and OnEnable, so it covers the other way to wait:
    // active object, disabled component.
    disabled->SetEnabled(false);
    Step(5);
    EXPECT_EQ(Count("a.Start") + Count("b.Start") + Count("c.Start") + Count("d.Start"), 0);
    // Woken in reverse order within one frame: they still start in creation order.
    objects[2]->SetActive(true);
    objects[0]->SetActive(true);
    // Drops the Awake and OnEnable entries just logged by SetActive.
    g_log.clear();
    Step();
    std::vector<std::string> starts;
    // Keeps entries ending in ".Start". The size test comes first because size() - 6 would wrap
    // around for a shorter string.
    for (const auto& e : g_log)
        if (e.size() > 6 && e.compare(e.size() - 6, 6, ".Start") == 0) starts.push_back(e);
    EXPECT_EQ(starts, (std::vector<std::string>{"a.Start", "c.Start"}));
    disabled->SetEnabled(true);
    objects[1]->SetActive(true);
    // The second frame would reveal a Start that ran twice.
    Step(2);
    EXPECT_EQ(Count("b.Start"), 1);
    EXPECT_EQ(Count("d.Start"), 1);
    EXPECT_EQ(Count("a.Start"), 1);
}

TEST_F(EngineTest, ComponentAddedDuringUpdateStartsNextFrame) {
    struct Spawner : Component {
        bool done = false;
        void Update() override {
            // Without this guard a new Probe would be added on each frame and the counts below
            // would grow.
            if (done) return;
            done = true;
            gameObject().AddComponent<Probe>("late");
        }
    };
    GameObject::Create("s")->AddComponent<Spawner>();
    Step();
    // Waking is immediate inside AddComponent, but the new component gets neither Start, Update
    // nor LateUpdate in this frame.
    EXPECT_EQ(g_log, (std::vector<std::string>{"late.Awake", "late.OnEnable"}));
    Step();
    EXPECT_EQ(Count("late.Start"), 1);
    EXPECT_EQ(Count("late.Update"), 1);
}

// Created with orders 5, -1, 5: the -1 goes first, and the two fives keep their creation order,
// which gives a, b, c.
TEST_F(EngineTest, ExecutionOrderThenCreationOrder) {
    GameObject::Create("x")->AddComponent<Ordered>(5, "b");
    GameObject::Create("y")->AddComponent<Ordered>(-1, "a");
    GameObject::Create("z")->AddComponent<Ordered>(5, "c");
    Step();
    EXPECT_EQ(g_log, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(EngineTest, DestroyIsDeferredAndRefsEmptyAfterwards) {
    struct Killer : Component {
        Ref<GameObject> victim;
        void Update() override {
            // The Ref turns empty once the victim is gone, so the second Step does not destroy it
            // again.
            if (victim) Destroy(victim.get());
        }
    };
    GameObject* victim = GameObject::Create("victim");
    victim->AddComponent<Probe>("v");
    GameObject* child = GameObject::Create("child", &victim->transform());
    Ref<GameObject> childRef(child);
    // The killer runs first, so the victim still updates in the frame it is destroyed.
    auto* killer = GameObject::Create("k")->AddComponent<Killer>();
    killer->victim = victim;
    Ref<GameObject> ref(victim);
    Ref<Probe> probe(victim->GetComponent<Probe>());
    Step();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(probe);
    EXPECT_FALSE(childRef) << "children go with their parent";
    // The victim's Probe was created before the Killer, so it updates first; its object then lasts
    // until the end of that frame.
    EXPECT_EQ(Count("v.Update"), 1);
    EXPECT_EQ(Count("v.OnDestroy"), 1);
    Step();
    EXPECT_EQ(Count("v.Update"), 1);
}

// Self-destroying objects alternate with Probes, so removing the current one during the loop would
// show up as a skipped or repeated neighbour. Five Probes over two frames make 10 updates, and
// five objects remain.
TEST_F(EngineTest, DestroyImmediateDuringIterationIsSafe) {
    struct SelfDestruct : Component {
        void Update() override { DestroyImmediate(&gameObject()); }
    };
    for (int i = 0; i < 5; ++i) {
        GameObject::Create("a")->AddComponent<SelfDestruct>();
        GameObject::Create("b")->AddComponent<Probe>("b");
    }
    Step(2);
    EXPECT_EQ(Count("b.Update"), 10);
    EXPECT_EQ(engine->objectCount(), 5u);
}

TEST_F(EngineTest, FixedStepsPerFrameFollowTheAccumulator) {
    struct Counter : Component {
        int n = 0;
        void FixedUpdate() override { ++n; }
    };
    auto* c = GameObject::Create("c")->AddComponent<Counter>();
    struct Case {
        float frame;
        int steps;
    };
    // 0.01 leaves no step, 0.01 more makes one; 0.07 makes three; a huge frame is capped at 0.3333.
    int before = 0;
    // The order matters because the remainder carries over. 0.01 + 0.0101 = 0.0201 gives one 0.02
    // step and leaves 0.0001; adding 0.07 gives three and leaves 0.0101; the capped 0.3333 brings
    // it to 0.3434, which gives 17.
    for (auto [frame, steps] : {Case{0.01f, 0}, Case{0.0101f, 1}, Case{0.07f, 3}, Case{5.f, 17}}) {
        engine->Tick(frame);
        EXPECT_EQ(c->n - before, steps) << frame;
        before = c->n;
    }
}

namespace {
// Routines that report through out, a list owned by the test, so out must be set before one of
// them reaches a push_back.
struct Waiter : Component {
    std::vector<std::string>* out = nullptr;
    Routine Seconds(float s) {
        co_await WaitSeconds(s);
        out->push_back("seconds@" + std::to_string(Time().frameCount));
    }
    Routine Frames() {
        // Runs at once inside StartCoroutine, up to the first co_await, which is why the test sees
        // "start" in the frame it was called from.
        out->push_back("start@" + std::to_string(Time().frameCount));
        co_await NextFrame();
        out->push_back("next@" + std::to_string(Time().frameCount));
        co_await EndOfFrame();
        out->push_back("end@" + std::to_string(Time().frameCount));
    }
    Routine Child() {
        co_await WaitSeconds(0.1f);
        out->push_back("child");
    }
    Routine Parent() {
        // Awaiting another routine suspends this one until that one has finished, so "child" comes
        // before "parent".
        co_await Child();
        out->push_back("parent");
    }
};
} // namespace

TEST_F(EngineTest, RoutinesWaitScaledSeconds) {
    struct Case {
        float scale;
        int frame; // frame of resumption for a 0.5 s wait at 1/60 frames; -1: never within 200
    };
    // At 1/60 s a frame, 0.5 s takes 30 frames; started in frame 1, the routine resumes in frame
    // 31. Half speed doubles the wait to 60 frames, hence 61, and at scale 0 the time never
    // passes.
    for (auto [scale, frame] : {Case{1.f, 31}, Case{0.5f, 61}, Case{0.f, -1}}) {
        // Rebuilds the engine by hand so that each scale starts again from frame 0 with no objects
        // left over.
        TearDown();
        SetUp();
        Time().timeScale = scale;
        std::vector<std::string> out;
        auto* w = GameObject::Create("w")->AddComponent<Waiter>();
        w->out = &out;
        Step(1); // frame 1
        w->StartCoroutine(w->Seconds(0.5f));
        Step(200);
        if (frame < 0)
            EXPECT_TRUE(out.empty()) << scale;
        else
            EXPECT_EQ(out, (std::vector<std::string>{"seconds@" + std::to_string(frame)})) << scale;
    }
}

TEST_F(EngineTest, RoutinesNextFrameEndOfFrameAndNesting) {
    std::vector<std::string> out;
    auto* w = GameObject::Create("w")->AddComponent<Waiter>();
    w->out = &out;
    Step(); // frame 1
    w->StartCoroutine(w->Frames());
    w->StartCoroutine(w->Parent());
    Step(10);
    // NextFrame and EndOfFrame both finish in frame 2, since the second wait ends with the frame
    // already running. The 0.1 s child comes several frames later.
    std::vector<std::string> want = {"start@1", "next@2", "end@2", "child", "parent"};
    EXPECT_EQ(out, want);
}

TEST_F(EngineTest, RoutinesStopWithTheirOwner) {
    std::vector<std::string> out;
    auto* w = GameObject::Create("w")->AddComponent<Waiter>();
    w->out = &out;
    Step();
    w->StartCoroutine(w->Seconds(0.1f));
    w->StartCoroutine(w->Parent());
    w->Invoke([&] { out.push_back("invoked"); }, 0.1f);
    EXPECT_TRUE(w->IsInvoking());
    w->SetEnabled(false); // routines end; the invoke stays
    Step(20);
    EXPECT_EQ(out, (std::vector<std::string>{"invoked"}));

    auto* w2 = GameObject::Create("w2")->AddComponent<Waiter>();
    w2->out = &out;
    w2->StartCoroutine(w2->Seconds(0.1f));
    w2->Invoke([&] { out.push_back("never"); }, 0.1f);
    // Destroying the owner cancels the pending invoke as well, unlike disabling it above, so the
    // list stays at one entry.
    Destroy(&w2->gameObject());
    Step(20);
    EXPECT_EQ(out.size(), 1u);
}

TEST_F(EngineTest, SceneLoadKeepsPersistentObjectsOnly) {
    engine->scenes().RegisterScene("A", [] { GameObject::Create("fromA"); });
    engine->scenes().RegisterScene("B", [] { GameObject::Create("fromB"); });
    // Takes effect during the call, so fromA can be found below without a Step.
    engine->scenes().LoadSceneNow("A");
    GameObject* keep = GameObject::Create("keep");
    DontDestroyOnLoad(keep);
    // Added after DontDestroyOnLoad and never marked itself: it survives through its parent.
    GameObject* keepChild = GameObject::Create("keepChild", &keep->transform());
    Ref<GameObject> fromA(engine->Find("fromA"));
    engine->scenes().LoadScene("B");
    EXPECT_TRUE(fromA) << "a load waits for the end of the frame";
    Step();
    EXPECT_FALSE(fromA);
    EXPECT_EQ(engine->Find("keep"), keep);
    EXPECT_EQ(engine->Find("keepChild"), keepChild);
    EXPECT_NE(engine->Find("fromB"), nullptr);
    EXPECT_EQ(engine->scenes().GetActiveScene().name, "B");

    // Additive loading leaves scene B and its objects in place, which makes two scenes.
    engine->scenes().LoadScene("A", LoadSceneMode::Additive);
    Step();
    EXPECT_NE(engine->Find("fromA"), nullptr);
    EXPECT_NE(engine->Find("fromB"), nullptr);
    EXPECT_EQ(engine->scenes().sceneCount(), 2);
}

TEST_F(EngineTest, AsyncLoadHoldsAtNinetyPercentUntilAllowed) {
    int loaded = 0;
    // The two counting lambdas are the loading steps and run one per frame. Together they fill the
    // first 0.9 of the progress, so one of two reads 0.45.
    engine->scenes().RegisterScene(
        SceneDef{"Big", [] { GameObject::Create("big"); }, {[&] { ++loaded; }, [&] { ++loaded; }}});
    auto op = engine->scenes().LoadSceneAsync("Big");
    op->allowSceneActivation = false;
    Step();
    EXPECT_FLOAT_EQ(op->progress(), 0.45f);
    // One loading step is left, so the extra frames show that progress stays at 0.9 and the scene
    // is not built while activation is held back.
    Step(5);
    EXPECT_EQ(loaded, 2);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(engine->Find("big"), nullptr);
    op->allowSceneActivation = true;
    Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.f);
    EXPECT_NE(engine->Find("big"), nullptr);
}

TEST_F(EngineTest, PrefabAwakeSeesWholeTreeAndPrototypeStaysHidden) {
    struct Reader : Component {
        int seenChildren = -1;
        int authored = 0;
        // Records the child count at the moment of waking; -1 remains if Awake never ran.
        void Awake() override { seenChildren = transform().childCount(); }
    };
    Prefab prefab("Ring", [](GameObject& root) {
        // The Reader is added before the two parts, so seeing 2 in Awake proves that waking waits
        // until the whole tree is built.
        root.AddComponent<Reader>()->authored = 7;
        GameObject::Create("part", &root.transform());
        GameObject::Create("part", &root.transform());
    });
    GameObject* a = Instantiate(prefab);
    EXPECT_EQ(a->GetComponent<Reader>()->seenChildren, 2);
    Reader* proto = prefab.PrototypeComponent<Reader>();
    EXPECT_EQ(proto->authored, 7);
    EXPECT_EQ(proto->seenChildren, -1) << "the prototype never wakes";
    EXPECT_EQ(FindObjectsOfType<Reader>(true).size(), 1u) << "prototypes are not scene objects";
    // Repeated calls hand back the same object, so the prototype is not rebuilt each time.
    EXPECT_EQ(&prefab.Prototype(), &prefab.Prototype());
}

TEST(TransformTest, EulerRoundTripsAndReadsBackInRange) {
    struct Case {
        Vector3 in, want;
    };
    // Angles read back in [0, 360): -10 becomes 350, -90 becomes 270 and 370 becomes 10.
    for (auto [in, want] : {Case{{10, 20, 30}, {10, 20, 30}}, Case{{-10, 0, 0}, {350, 0, 0}},
                            Case{{0, -90, 0}, {0, 270, 0}}, Case{{0, 0, 370}, {0, 0, 10}},
                            Case{{45, 180, -45}, {45, 180, 315}}}) {
        Vector3 got = ToEuler(Euler(in));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(got[i], 0.f);
            EXPECT_LT(got[i], 360.f);
            // Compares by shortest turn, so 359.9999 still counts as close to 0.
            EXPECT_NEAR(Mathf::DeltaAngle(got[i], want[i]), 0.f, 1e-3f) << i << " of " << in.x << "," << in.y;
        }
    }
    // z first, then x, then y: a roll of 90 then a yaw of 90 sends +x to -z... check with vectors.
    Quaternion q = Euler(0, 90, 0);
    Vector3 f = q * Vector3(0, 0, 1);
    EXPECT_NEAR(f.x, 1.f, 1e-5f) << "a positive yaw turns forward toward +x (left-handed)";
    Quaternion r = Euler(90, 0, 0);
    EXPECT_NEAR((r * Vector3(0, 0, 1)).y, -1.f, 1e-5f) << "a positive pitch turns forward down";
    Quaternion both = Euler(90, 90, 0);
    // The pitch is applied before the yaw: pitch leaves +x alone, then yaw takes it to -z. The
    // other way round, yaw would give -z and pitch would then turn that to +y.
    EXPECT_NEAR(glm::length((both * Vector3(1, 0, 0)) - (Euler(0, 90, 0) * Euler(90, 0, 0) * Vector3(1, 0, 0))),
                0.f, 1e-5f);
}

TEST_F(EngineTest, WorldPoseFollowsParentAndReparentKeepsWorld) {
    GameObject* p = GameObject::Create("p");
    GameObject* c = GameObject::Create("c", &p->transform());
    p->transform().SetPosition({0, 0, 10});
    p->transform().SetRotation(Euler(0, 0, 90));
    c->transform().SetLocalPosition({1, 0, 0});
    // The parent's roll of 90 turns the local (1, 0, 0) into (0, 1, 0), and its position adds 10
    // on z: (0, 1, 10). The parent moved after the child was attached, so the pose must follow it.
    Vector3 w = c->transform().position();
    EXPECT_NEAR(w.x, 0.f, 1e-5f);
    EXPECT_NEAR(w.y, 1.f, 1e-5f);
    EXPECT_NEAR(w.z, 10.f, 1e-5f);
    // With true the world pose is kept, so the child takes over the parent's 90 degree roll as its
    // own.
    c->transform().SetParent(nullptr, true);
    EXPECT_NEAR(glm::length(c->transform().position() - w), 0.f, 1e-5f);
    EXPECT_NEAR(c->transform().eulerAngles().z, 90.f, 1e-3f);
}
