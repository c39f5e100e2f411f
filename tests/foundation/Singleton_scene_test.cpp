// The scene singleton: found or created once, kept across loads, never recreated after destruction.
#include <gtest/gtest.h>

#include "foundation/Singleton.h"
#include "foundation/ZuvHelper.h"
#include "support/SceneFixture.h"

using namespace platform;

namespace {
struct Service : Zuv::Singleton<Service> {};
struct Marker : Component {};

class SingletonTest : public testsupport::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        Log::SetEnabled(true);
        // The message is copied into a std::string because the string_view need not outlive the
        // callback.
        Log::SetCapture([this](LogLevel l, std::string_view m) { lines.emplace_back(l, std::string(m)); });
    }
    void TearDown() override {
        // The capture lambda holds this, so it is replaced before the fixture and its lines vector
        // go away.
        Log::SetCapture({});
        Log::SetEnabled(false);
        SceneFixture::TearDown();
    }
    std::vector<std::pair<LogLevel, std::string>> lines;
};
} // namespace

TEST_F(SingletonTest, CreatedOnceAndKeptAcrossLoads) {
    engine->scenes().RegisterScene("S", [] {});
    Service* s = Service::Instance();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(Service::Flags().bInstalled);
    EXPECT_EQ(s->gameObject().name(), Zuv::TypeName(typeid(Service)) + "(Singleton)");
    ASSERT_FALSE(lines.empty());
    // rfind with start position 0 can match only at the front, so this is a prefix test.
    EXPECT_EQ(lines.back().second.rfind("[Singleton] An instance of ", 0), 0u);
    engine->scenes().LoadScene("S");
    Step();
    EXPECT_EQ(Service::Instance(), s);
}

TEST_F(SingletonTest, FoundInSceneDuplicatesReportedDestroyedNeverReturns) {
    auto* placed = GameObject::Create("placed")->AddComponent<Service>();
    EXPECT_EQ(Service::Instance(), placed);
    EXPECT_EQ(lines.back().second, "[Singleton] Using instance already created: placed");

#ifndef VORLIX_ASSERTS // where contracts are checked, a duplicate stops the program (Contracts_scene_test)
    // Forgets the remembered instance and clears bInstalled, so the next Instance() searches the
    // scene again and meets both "placed" and "second". Without the reset it would hand back
    // "placed" and the duplicate would go unnoticed.
    Zuv::ResetAllSingletons();
    GameObject::Create("second")->AddComponent<Service>();
    Service::Instance();
    EXPECT_EQ(lines.back().first, LogLevel::Error);
    EXPECT_FALSE(Service::Flags().bInstalled) << "a duplicate leaves bInstalled unchanged";
#endif

    // Destroying the instance's object is enough to set applicationIsQuitting, although no quit
    // message was sent. From then on Instance() warns and returns null, even where "second" still
    // carries a Service.
    DestroyImmediate(&placed->gameObject());
    EXPECT_TRUE(Service::Flags().applicationIsQuitting);
    EXPECT_EQ(Service::Instance(), nullptr);
    EXPECT_EQ(lines.back().first, LogLevel::Warning);
    EXPECT_NE(lines.back().second.find("already destroyed on application quit"), std::string::npos);
}

TEST_F(SingletonTest, FindChildRecursiveSearchesBelowNameMatchesWithoutTheComponent) {
    GameObject* root = GameObject::Create("root");
    GameObject* a = GameObject::Create("target", &root->transform()); // right name, no Marker
    // Both objects are called "target", but only the inner one has a Marker. The search has to go
    // on below the outer match to reach it.
    GameObject* deep = GameObject::Create("target", &a->transform());
    Marker* m = deep->AddComponent<Marker>();
    EXPECT_EQ(Zuv::ZuvHelper::FindChildRecursive<Marker>(*root, "target"), m);
    EXPECT_EQ(Zuv::ZuvHelper::FindChildRecursive<Marker>(*root, "none"), nullptr);
}
