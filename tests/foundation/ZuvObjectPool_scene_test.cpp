// Object pools and category pools on real prefabs in a headless scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/ZuvCategoryPool.h"
#include "foundation/ZuvObjectPool.h"
#include "platform/core/Log.h"
#include "support/SceneFixture.h"

using platform::GameObject;
using platform::Prefab;
using platform::Ref;
using Zuv::ZuvCategoryPool;
using Zuv::ZuvObjectPool;

namespace {

// Runs the pools in a headless scene with two small prefabs and looks straight into their lists.
// An auto-return pool keeps every copy listed and treats a switched-off one as free; a taking pool
// removes a copy from its list in Get and needs Return to have it back. Some removals only finish
// at the next frame, so tests call Step before they check that a Ref has gone empty or count
// children.
class PoolTest : public testsupport::SceneFixture {
protected:
    // The capture set by the category test refers to a vector local to that test, so it must be
    // removed here, before anything else can log. The fixture's own clean-up comes last.
    void TearDown() override {
        platform::Log::SetCapture(nullptr);
        platform::Log::SetEnabled(m_logWasOn);
        SceneFixture::TearDown();
    }
    // Read when the fixture is constructed, before a test body can switch logging on, so TearDown
    // restores the earlier state.
    bool m_logWasOn = platform::Log::IsEnabled();
    Prefab ball{"Ball", [](GameObject& root) { GameObject::Create("Shine", &root.transform()); }};
    Prefab cube{"Cube", [](GameObject&) {}};

    // The mode is set after creation, so the count copies already exist whichever mode is chosen.
    ZuvObjectPool* MakePool(int count, bool autoReturn) {
        ZuvObjectPool* pool = ZuvObjectPool::CreatePool(ball, count, nullptr, false);
        pool->m_autoReturn = autoReturn;
        return pool;
    }
    static std::vector<std::string> Names(ZuvObjectPool& pool) {
        std::vector<std::string> names;
        // A Ref to a destroyed object tests false; the marker keeps its place visible in the
        // compared list.
        for (auto& r : pool.m_list)
            names.push_back(r ? r->name() : "<gone>");
        return names;
    }
};

} // namespace

TEST_F(PoolTest, CreatePoolMakesNamedSwitchedOffCopies) {
    GameObject* parent = GameObject::Create("Effects");
    ZuvObjectPool* pool = ZuvObjectPool::CreatePool(ball, 3, &parent->transform(), false);
    EXPECT_EQ(pool->gameObject().name(), "BallPool");
    EXPECT_EQ(pool->transform().parent(), &parent->transform());
    EXPECT_EQ(Names(*pool), (std::vector<std::string>{"Ball-1", "Ball-2", "Ball-3"}));
    for (auto& r : pool->m_list) {
        EXPECT_FALSE(r->activeSelf());
        EXPECT_EQ(r->transform().parent(), &pool->transform());
        EXPECT_NE(r->transform().Find("Shine"), nullptr);
    }
    // Set-up trims to the capacity from the front, and the editor pass rebuilds every copy.
    pool->m_count = 2;
    // Three copies against a capacity of two: Ball-1 goes and the survivors keep their names, so
    // numbering need not start at 1.
    pool->SetUpPool(false);
    Step();
    EXPECT_EQ(Names(*pool), (std::vector<std::string>{"Ball-2", "Ball-3"}));
    EXPECT_EQ(pool->transform().childCount(), 2);
    Ref<GameObject> before = pool->m_list[0];
    pool->CreatePool();
    // No Step is needed here: this rebuild destroys the old copies at once, and the new names
    // start again from 1.
    EXPECT_FALSE(before);
    EXPECT_EQ(Names(*pool), (std::vector<std::string>{"Ball-1", "Ball-2"}));
    pool->m_count = -3; // never reachable: treated as empty instead of looping
    pool->SetUpPool(true);
    EXPECT_EQ(pool->transform().childCount(), 0);
}

TEST_F(PoolTest, AutoReturnPoolHandsOutFreeCopiesAndGrowsByStep) {
    ZuvObjectPool* pool = MakePool(2, true);
    // Get does not switch the copy on. The caller does, and until then the next Get hands out the
    // same object.
    GameObject* a = pool->Get();
    EXPECT_EQ(pool->Get(), a); // still off, so still free
    a->SetActive(true);
    GameObject* b = pool->Get();
    ASSERT_NE(b, a);
    b->SetActive(true);

    GameObject* c = pool->Get(); // both on: grows by m_step (5)
    EXPECT_EQ(pool->m_count, 7);
    ASSERT_EQ(pool->m_list.size(), 7u);
    // Capacity goes from 2 to 2 + 5 = 7. The copies in use stay at indices 0 and 1, so the first
    // new one is at 2.
    EXPECT_EQ(c, pool->m_list[2].get());
    EXPECT_FALSE(c->activeSelf());

    pool->DisableAll();
    // The search runs from the front of the list, so once all are off the first copy is chosen
    // again.
    EXPECT_EQ(pool->Get(), a);

    pool->m_step = 0; // growth still adds at least one copy
    for (auto& r : pool->m_list)
        r->SetActive(true);
    EXPECT_NE(pool->Get(), nullptr);
    EXPECT_EQ(pool->m_count, 8);

    pool->Return(a); // ignored in auto-return mode
    EXPECT_EQ(pool->m_list.size(), 8u);
}

TEST_F(PoolTest, VisualPoolReusesTheFirstCopyInsteadOfGrowing) {
    ZuvObjectPool* pool = MakePool(2, true);
    pool->m_visual = true;
    for (auto& r : pool->m_list)
        r->SetActive(true);
    // The copy handed out is still switched on: a visual pool would rather cut an effect short
    // than create more.
    EXPECT_EQ(pool->Get(), pool->m_list[0].get());
    EXPECT_EQ(pool->m_count, 2);
}

TEST_F(PoolTest, TakingPoolGivesCopiesAwayAndTakesThemBackUpToItsCapacity) {
    ZuvObjectPool* pool = MakePool(2, false);
    pool->m_step = 0;
    GameObject* a = pool->Get();
    GameObject* b = pool->Get();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(pool->Get(), nullptr); // empty and not allowed to grow
    a->SetActive(true);
    // Moved out of the pool on purpose, to show that Return puts it back under the pool and
    // switches it off.
    a->transform().SetParent(nullptr);

    pool->Return(a);
    EXPECT_EQ(pool->m_list.size(), 1u);
    EXPECT_EQ(a->transform().parent(), &pool->transform());
    EXPECT_FALSE(a->activeSelf());
    pool->Return(a); // already back: not listed twice
    EXPECT_EQ(pool->m_list.size(), 1u);

    pool->Return(b);
    Ref<GameObject> extra = GameObject::Create("Extra");
    pool->Return(extra.get()); // the pool is full: the object is destroyed
    EXPECT_EQ(pool->m_list.size(), 2u);
    // A refused object is never adopted as a child; it lives on until the next frame, which is why
    // the Ref is checked after Step.
    EXPECT_EQ(extra->transform().parent(), nullptr);
    Step();
    EXPECT_FALSE(extra);

    // Two Gets empty the list. The third raises the capacity to 2 + 3 = 5 and gives away one of
    // the three new copies, leaving two listed.
    pool->m_step = 3;
    pool->Get();
    pool->Get();
    GameObject* grown = pool->Get(); // empty: adds m_step copies to the capacity
    EXPECT_NE(grown, nullptr);
    EXPECT_EQ(pool->m_count, 5);
    EXPECT_EQ(pool->m_list.size(), 2u);
}

TEST_F(PoolTest, ResetPoolRebuildsOrTrims) {
    ZuvObjectPool* pool = MakePool(5, true);
    // Held as Refs, not raw pointers, so that they can be tested after the objects are destroyed.
    std::vector<Ref<GameObject>> old(pool->m_list.begin(), pool->m_list.end());
    pool->ResetPool(3, true);
    Step();
    EXPECT_EQ(pool->m_list.size(), 3u);
    EXPECT_EQ(pool->transform().childCount(), 3);
    for (auto& r : old)
        EXPECT_FALSE(r);

    old.assign(pool->m_list.begin(), pool->m_list.end());
    pool->ResetPool(2, false); // keeps the copies at the back
    Step();
    EXPECT_FALSE(old[0]);
    // Trimming three to two drops the front copy, so old[1] moves to index 0.
    EXPECT_EQ(pool->m_list[0], old[1]);
    pool->ResetPool(4, false);
    EXPECT_EQ(pool->m_list.size(), 4u);
    // Growing to four adds at the back and leaves the two kept copies in place.
    EXPECT_EQ(pool->m_list[1], old[2]);
}

TEST_F(PoolTest, PoolRebuildsItsListFromChildrenWhenCreated) {
    GameObject* go = GameObject::Create("Authored");
    GameObject::Create("x1", &go->transform());
    GameObject::Create("x2", &go->transform());
    // The existing children must be in place first, as the list is filled while the component is
    // being added.
    auto* pool = go->AddComponent<ZuvObjectPool>();
    EXPECT_EQ(Names(*pool), (std::vector<std::string>{"x1", "x2"}));
    // One copy is in use and the other is about to be destroyed, so Get finds none free and has to
    // try to grow.
    pool->m_list[0]->SetActive(true);
    platform::Destroy(pool->m_list[1].get()); // a copy destroyed behind the pool's back
    Step();
    pool->m_step = 1;
    GameObject* fresh = pool->Get(); // no template: nothing to grow with, and no crash
    EXPECT_EQ(fresh, nullptr);
}

TEST_F(PoolTest, CategoryPoolAddressesPoolsByTemplateName) {
    std::vector<std::string> errors;
    platform::Log::SetEnabled(true); // the capture sees only what is really logged
    platform::Log::SetCapture([&](platform::LogLevel level, std::string_view msg) {
        if (level == platform::LogLevel::Error) errors.emplace_back(msg);
    });
    GameObject* go = GameObject::Create("Props");
    auto* cat = go->AddComponent<ZuvCategoryPool>();
    cat->m_templates = {ball, cube};
    // Two copies per pool, growth by one and no auto-return, as the checks on the Ball pool below
    // show.
    cat->m_poolSettings = {2, 1, false, false};
    // A leftover child that CreatePools must clear, or the object would end up with three children
    // instead of two.
    GameObject::Create("Stale", &go->transform());
    cat->CreatePools();
    EXPECT_EQ(go->transform().childCount(), 2);
    ASSERT_EQ(cat->m_pools.size(), 2u);
    ZuvObjectPool& balls = *cat->m_pools.at("Ball");
    EXPECT_EQ(balls.m_count, 2);
    EXPECT_FALSE(balls.m_autoReturn);
    EXPECT_EQ(balls.m_step, 1);

    GameObject* b = cat->Get("Ball");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->name(), "Ball-1");
    // The taken copy has left the list; returning it under the same name brings the count back to
    // two.
    EXPECT_EQ(balls.m_list.size(), 1u);
    cat->Return("Ball", b);
    EXPECT_EQ(balls.m_list.size(), 2u);
    EXPECT_NE(cat->Get("Cube"), nullptr);
    EXPECT_TRUE(errors.empty());

#ifndef VORLIX_ASSERTS // where contracts are checked, these stop the program (Contracts_scene_test)
    // An unknown name logs an error and yields null. Together with the refused Return below, that
    // makes two errors.
    EXPECT_EQ(cat->Get("Nope"), nullptr);
    cat->Return("ball", b); // names compare exactly
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("Nope"), std::string::npos);

    // Indexing at creation: pools already under the object, the first of a duplicated name wins.
    GameObject* authored = GameObject::Create("Authored");
    ZuvObjectPool* first = ZuvObjectPool::CreatePool(ball, 1, &authored->transform(), false);
    ZuvObjectPool::CreatePool(ball, 1, &authored->transform(), false);
    // Both pools answer to the name Ball. Adding the component indexes the first and logs the
    // third error for the second.
    auto* indexed = authored->AddComponent<ZuvCategoryPool>();
    EXPECT_EQ(indexed->m_pools.size(), 1u);
    EXPECT_EQ(indexed->m_pools.at("Ball").get(), first);
    EXPECT_EQ(errors.size(), 3u);
#endif
}
