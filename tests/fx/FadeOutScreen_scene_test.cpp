// The screen fade: its alpha over time, what it draws, and scene changes behind it.
#include <gtest/gtest.h>

#include "fx/FadeOutScreen.h"
#include "fx/ZuvMusicSave.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/render/Renderer.h"
#include "platform/render/null/NullRenderBackend.h"
#include "services/ZuvLogoHandler.h"
#include "support/SceneFixture.h"

namespace {

using namespace platform;
using Zuv::FadeOutScreen;

// Drives the screen fade through a real engine with a null render backend that records the
// overlays drawn. Two tiny scenes, A and B, each create one named root object, so a test can tell
// from Find which scene is loaded. Each test starts in A with the fade instance at hand, steps
// frames of 1/60 s and checks alpha, direction and the moment the scenes change.
class FadeTest : public testsupport::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // The renderer takes ownership; the raw pointer is kept only to read the counters and must
        // not be deleted here.
        backend = new NullRenderBackend;
        engine->AddSystem(std::make_unique<Renderer>(std::unique_ptr<NullRenderBackend>(backend)));
        engine->scenes().RegisterScene(SceneDef{"B", [] { GameObject::Create("BRoot"); }, {[] {}, [] {}}});
        engine->scenes().RegisterScene("A", [] { GameObject::Create("ARoot"); });
        engine->scenes().LoadSceneNow("A");
        fade = FadeOutScreen::Instance();
        // A fatal failure in SetUp makes the framework skip the test body, so the tests can use
        // the pointer unchecked.
        ASSERT_NE(fade, nullptr);
    }
    NullRenderBackend* backend = nullptr;
    FadeOutScreen* fade = nullptr;
};

TEST_F(FadeTest, AlphaFollowsSpeedDirectionAndFactorAndStaysInRange) {
    ASSERT_TRUE(fade->m_fadeOutTexture) << "Textures/black_bg is packaged";
    EXPECT_EQ(fade->m_fAlpha, 0);
    EXPECT_TRUE(fade->IsDir(-1));
    Step(10);
    EXPECT_EQ(backend->overlaysDrawn(), 0) << "nothing drawn while clear";

    // The return value is the length of the fade in seconds: 1 / (2.5 * 1) = 0.4.
    EXPECT_FLOAT_EQ(fade->BeginFade(1, 1), 0.4f);
    struct Case {
        int frames;
        float alpha;
    };
    // 2.5 per second at 1/60 s frames.
    for (auto [frames, alpha] : {Case{6, 0.25f}, Case{6, 0.5f}, Case{12, 1.f}, Case{30, 1.f}}) {
        Step(frames);
        EXPECT_NEAR(fade->m_fAlpha, alpha, 1e-4f);
    }
    EXPECT_TRUE(fade->IsFinished(1));
    EXPECT_FALSE(fade->IsFinished(-1));
    EXPECT_NEAR(backend->lastOverlayColor().a, 1, 1e-4f);
    EXPECT_EQ(backend->lastOverlayColor().r, 1) << "the black texture is tinted white";

    EXPECT_NEAR(fade->BeginFade(-1, 0.15f), 1 / (2.5f * 0.15f), 1e-4f); // about 2.67 s
    // One second at 2.5 * 0.15 = 0.375 per second leaves 0.625. The next 120 frames pass the end
    // at 2.67 s, so alpha must stop at exactly 0.
    Step(60);
    EXPECT_NEAR(fade->m_fAlpha, 1 - 2.5f * 0.15f, 1e-3f);
    Step(120);
    EXPECT_EQ(fade->m_fAlpha, 0);
    EXPECT_TRUE(fade->IsFinished(-1));
    const int drawn = backend->overlaysDrawn();
    Step(5);
    EXPECT_EQ(backend->overlaysDrawn(), drawn);
}

TEST_F(FadeTest, LoadSceneHoldsTheSceneUntilBlackThenFadesItIn) {
    // The speed of 2 does not shorten the way to black, which still takes 0.4 s; it applies to the
    // fade-in, 1 / (2.5 * 2) = 0.2 s.
    EXPECT_FLOAT_EQ(fade->LoadScene("B", 2), 0.4f);
    int blackAt = -1;
    for (int f = 0; f < 60 && !engine->Find("BRoot"); ++f) {
        Step();
        if (blackAt < 0 && fade->m_fAlpha >= 0.999f) blackAt = f;
        // Asked again after the step, because the scene may have changed within it.
        if (!engine->Find("BRoot")) {
            EXPECT_NE(engine->Find("ARoot"), nullptr) << "the old scene stays until the screen is black";
        }
    }
    ASSERT_NE(engine->Find("BRoot"), nullptr);
    // Counting starts at 0, so 23 is the 24th frame, and 24 / 60 = 0.4 s.
    EXPECT_GE(blackAt, 23) << "0.4 s to black once the load was ready";
    EXPECT_EQ(engine->Find("ARoot"), nullptr);
    EXPECT_EQ(engine->FindObjectsOfType<FadeOutScreen>().size(), 1u) << "the fade survives the load";
    Step(2);
    EXPECT_TRUE(fade->IsDir(-1));
    Step(12); // fade-in at speed 2: 0.2 s
    EXPECT_TRUE(fade->IsFinished(-1));
}

TEST_F(FadeTest, AnEmptyNameDropsThePendingLoad) {
    fade->LoadScene("B", 1);
    EXPECT_EQ(fade->LoadScene("", 1), 0);
    EXPECT_FALSE(fade->m_async);
    // 90 frames are 1.5 s, far longer than the fade to black, so a load still pending would have
    // shown by now.
    Step(90);
    EXPECT_NE(engine->Find("ARoot"), nullptr);
    EXPECT_EQ(engine->Find("BRoot"), nullptr);
}

TEST_F(FadeTest, LoadSceneAsyncFadesToBlackBeforeTheLoadStarts) {
    fade->LoadSceneAsync("B", 1);
    // 0.2 s is half of the fade to black; until it ends only the scene's name is held.
    Step(12);
    EXPECT_FALSE(fade->m_async) << "nothing loads while the screen is still fading";
    EXPECT_EQ(fade->m_sceneToLoad, "B");
    host->RunUntil([&] { return engine->Find("BRoot") != nullptr; }, 60);
    EXPECT_NE(engine->Find("BRoot"), nullptr);
    EXPECT_TRUE(fade->m_sceneToLoad.empty());
}

TEST_F(FadeTest, TheLogoHandsOverByFadeOrDirectlyAfterItsDelay) {
    auto* logo = GameObject::Create("Logo")->AddComponent<Zuv::ZuvLogoHandler>();
    EXPECT_EQ(logo->m_nextScene, "IngameScene");
    logo->m_nextScene = "B";
    Step();
    EXPECT_TRUE(fade->m_async) << "the first frame starts the load behind the fade";
    EXPECT_TRUE(host->RunUntil([&] { return engine->Find("BRoot") != nullptr; }, 60));

    // Returns to A at once, so a BRoot found later can only come from the second logo.
    engine->scenes().LoadSceneNow("A");
    auto* direct = GameObject::Create("Logo")->AddComponent<Zuv::ZuvLogoHandler>();
    direct->m_nextScene = ""; // no fade load
    Step();
    direct->m_nextScene = "B";
    direct->StartCoroutine(direct->LoadLevelByFade());
    // Brackets the delay: no scene change after 128 frames, but one by frame 131, about 2.18 s.
    Step(128); // 2.13 s
    EXPECT_EQ(engine->Find("BRoot"), nullptr);
    Step(3);
    EXPECT_NE(engine->Find("BRoot"), nullptr);
}

TEST_F(FadeTest, TheLogoSoundPlaysOnlyWithSoundOn) {
    engine->AddSystem(AudioSystem::CreateDefault(true));
    for (bool on : {true, false}) {
        Zuv::ZuvMusicSave::switches().soundIsOn = on;
        GameObject* go = GameObject::Create("LogoSound");
        auto* voice = go->AddComponent<AudioSource>();
        // One second of sound, so a voice that was started is still playing after a single frame.
        auto clip = AudioClip::FromFloat(std::vector<float>(44100, 0.1f), 44100, 1);
        voice->SetClip(clip);
        go->AddComponent<Zuv::BrakkelLogo>();
        Step();
        EXPECT_EQ(voice->isPlaying(), on);
    }
    // The switches are shared beyond this test and the loop ends with sound off, so it is turned
    // on again for whatever runs next.
    Zuv::ZuvMusicSave::switches().soundIsOn = true;
}

} // namespace
