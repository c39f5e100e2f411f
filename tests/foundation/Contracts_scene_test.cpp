// A broken contract between the game's classes stops the program in the sanitizer build, with the
// contract's words on stderr: one case per kind. Release builds keep logging and going on (tested
// beside each class), so these run only where contracts are checked.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Singleton.h"
#include "foundation/ZuvCategoryPool.h"
#include "foundation/ZuvObjectPool.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SessionState.h"
#include "support/SceneFixture.h"

namespace {

using platform::GameObject;

class Solo : public Zuv::Singleton<Solo> {};

// Destroys an object at once while the engine sends the quit message.
class DestroysOnQuit : public platform::Component {
public:
    void OnApplicationQuit() override { platform::DestroyImmediate(&gameObject()); }
};

// Steps the whole engine again from inside its own update.
class StepsFromUpdate : public platform::Component {
public:
    void Update() override { platform::Engine::Current().Tick(1.f / 60.f); }
};

struct Contract {
    const char* kind;
    const char* words; // what stderr says
    std::function<void(platform::Engine&)> breakIt;
};

class Contracts : public testsupport::SceneFixture {};

TEST_F(Contracts, EachKindStopsTheProgramWithItsWords) {
#ifndef VORLIX_ASSERTS
    GTEST_SKIP() << "contracts are checked in the sanitizer build";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::vector<Contract> contracts = {
        {"registration", "scenes are loaded by registered names only",
         [](platform::Engine& e) { e.scenes().LoadScene("NoSuchScene"); }},
        {"pool lookup", "a category is asked for only when its pool exists",
         [](platform::Engine&) {
             auto* cat = GameObject::Create("Props")->AddComponent<Zuv::ZuvCategoryPool>();
             cat->Get("Nope");
         }},
        {"one pool per template", "one pool per template under a category pool",
         [](platform::Engine&) {
             GameObject* holder = GameObject::Create("Authored");
             platform::Prefab ball{"Ball", [](GameObject&) {}};
             Zuv::ZuvObjectPool::CreatePool(ball, 1, &holder->transform(), false);
             Zuv::ZuvObjectPool::CreatePool(ball, 1, &holder->transform(), false);
             holder->AddComponent<Zuv::ZuvCategoryPool>();
         }},
        {"uniqueness", "a singleton's component exists once",
         [](platform::Engine&) {
             GameObject::Create("A")->AddComponent<Solo>();
             GameObject::Create("B")->AddComponent<Solo>();
             Solo::Instance();
         }},
        {"object list walked", "objects are destroyed later, not while application messages go out",
         [](platform::Engine& e) {
             GameObject::Create("Quitter")->AddComponent<DestroysOnQuit>();
             e.SendApplicationQuit();
         }},
        {"update lists walked", "update lists change only between walks",
         [this](platform::Engine&) {
             GameObject::Create("Stepper")->AddComponent<StepsFromUpdate>();
             Step(2);
         }},
        {"session order", "sessions end in the reverse order they began",
         [](platform::Engine&) {
             auto outer = std::make_unique<platform::SessionState>();
             platform::SessionState inner;
             outer.reset();
         }},
        {"lifetime", "an engine must exist before scene objects are used",
         [this](platform::Engine&) {
             host.reset();
             engine.reset();
             GameObject::Create("Orphan");
         }},
    };
    for (const Contract& c : contracts) {
        SCOPED_TRACE(c.kind);
        EXPECT_DEATH(c.breakIt(*engine), std::string("contract broken: .*") + c.words);
    }
}

} // namespace
