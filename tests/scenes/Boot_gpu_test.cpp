// A windowed start on the GL backend: frame 1 is the logo (never a 3D scene), the splash probe reads the
// real screen, then the loading screen and the game scene follow. Skipped without a GL 3.3 context.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/SessionState.h"
#include "platform/host/SdlHost.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/gl/GLRenderBackend.h"
#include "platform/storage/Paths.h"
#include "progress/RunCarryOver.h"
#include "scenes/BootScenes.h"
#include "scenes/GameScenes.h"
#include "scenes/IngameScene.h"
#include "services/LoadingGame.h"
#include "services/SplashGoneDetector.h"
#include "support/SceneFixture.h"

using namespace platform;

namespace {

constexpr int W = 270, H = 480;

// Owns everything a windowed run needs. Open builds it in order and returns false where no context
// can be had, which the tests turn into a skip. The destructor then works on whatever was built.
struct Window {
    testsupport::TempDir dir;
    SessionState session;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<SdlHost> host;
    // Borrowed: the engine owns the renderer. It stays null when Open fails, and the destructor
    // relies on that.
    Renderer* renderer = nullptr;

    bool Open() {
        // Without a display SDL is told to render offscreen. The final 0 keeps a driver already
        // chosen in the environment, and the call has to come before the host starts SDL.
        if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Paths::SetPersistentDataPath(dir.path());
        engine = std::make_unique<Engine>();
        SdlHostConfig cfg;
        cfg.width = W;
        cfg.height = H;
        cfg.hidden = true;
        cfg.vsync = false;
        cfg.pace = false;
        // Every Step counts as 1/60 s however long it really takes, so the tests can express time
        // in frames: 20 steps are a third of a second.
        cfg.fixedDelta = 1.f / 60.f;
        try {
            host = std::make_unique<SdlHost>(*engine, cfg);
            renderer = engine->AddSystem(std::make_unique<Renderer>(std::make_unique<GLRenderBackend>()));
        } catch (const std::exception&) {
            host.reset();
            return false;
        }
        engine->AddSystem(AudioSystem::CreateDefault(true));
        return true;
    }
    ~Window() {
        // The backend goes first, while the host's window and GL context still exist. The host
        // goes before the engine because it was built on a reference to it.
        if (renderer) renderer->ShutdownBackend();
        host.reset();
        engine.reset();
    }
};

// Share of pixels close to colour c.
float Share(const Texture& shot, Color c) {
    int n = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const Color p = shot.GetPixel(x, y);
            // Adds up the differences of the three channels and ignores alpha. Against white, 0.99
            // in each channel gives 0.03 and counts, while 0.97 in each gives 0.09 and does not.
            if (std::abs(p.r - c.r) + std::abs(p.g - c.g) + std::abs(p.b - c.b) < 0.06f) ++n;
        }
    return static_cast<float>(n) / static_cast<float>(shot.width() * shot.height());
}

// Searches all open scenes, not just the active one, because the loading scene is opened on top of
// the first.
bool IsOpen(Engine& e, const char* name) {
    for (const auto& s : e.scenes().openScenes())
        if (s.name == name) return true;
    return false;
}

TEST(BootLook, FrameOneIsTheLogoThenTheLoadingScreenThenTheGame) {
    Window w;
    if (!w.Open()) GTEST_SKIP() << "no OpenGL 3.3 context here";
    scenes::RegisterGameScenes(w.engine->scenes());
    w.engine->scenes().LoadSceneNow(scenes::FIRST_SCENE);
    auto* probe = FindObjectOfType<Zuv::SplashGoneDetector>();
    ASSERT_NE(probe, nullptr);
    bool probeFired = false;
    // Must be attached before the first Step, since the probe is expected to fire in frame 1.
    probe->onSplashScreenHidden.push_back([&] { probeFired = true; });

    w.host->Step();
    Texture shot(1, 1);
    ASSERT_TRUE(w.renderer->CaptureScreen(shot));
    EXPECT_EQ(w.renderer->visibleRenderers(), 0) << "frame 1 draws no 3D scene";
    EXPECT_GT(Share(shot, Color::White()), 0.8f) << "the logo's white";
    EXPECT_GT(Share(shot, Color(0.16f, 0.11f, 0.36f, 1)), 0.01f) << "the logo's letters";
    EXPECT_TRUE(probeFired) << "the bottom-middle pixel read back white";
    EXPECT_EQ(probe->tex->data()[0], 255);

    int f = 1;
    // The frame limit keeps a scene that never opens from hanging the test.
    while (!IsOpen(*w.engine, scenes::LOADING_SCENE) && f < 30) {
        w.host->Step();
        ++f;
    }
    w.host->Step(); // the loading scene's first drawn frame: it starts fading in over the logo
    ASSERT_TRUE(w.renderer->CaptureScreen(shot));
    EXPECT_GT(shot.GetPixel(5, 5).r, 0.8f) << "still mostly the logo's white";
    for (int i = 0; i < 20; ++i, ++f)
        w.host->Step(); // a third of a second
    ASSERT_TRUE(w.renderer->CaptureScreen(shot));
    EXPECT_GT(Share(shot, Color(0.10f, 0.07f, 0.24f, 1)), 0.6f) << "the loading screen covers the logo";
    EXPECT_LT(Share(shot, Color::White()), 0.1f);

    // f carries on from the loops above, so 200 limits the whole start and not this wait alone.
    while (!IsOpen(*w.engine, scenes::INGAME_SCENE) && f < 200) {
        w.host->Step();
        ++f;
    }
    ASSERT_TRUE(IsOpen(*w.engine, scenes::INGAME_SCENE));
    // One more frame, so that the renderer count comes from a frame drawn with the game scene
    // open.
    w.host->Step();
    EXPECT_GT(w.renderer->visibleRenderers(), 10) << "the game scene draws the tube and the snake";
}

TEST(BootLook, TheSplashProbeWaitsWhileTheScreenIsNotWhite) {
    Window w;
    if (!w.Open()) GTEST_SKIP() << "no OpenGL 3.3 context here";
    GameObject* camGo = GameObject::Create("Camera");
    auto* cam = camGo->AddComponent<Camera>();
    // 0.99 * 255 is about 252, just short of the 255 the probe waits for.
    cam->SetBackgroundColor(Color(0.99f, 0.2f, 0.2f, 1)); // nearly full red is not full red
    auto* probe = GameObject::Create("Probe")->AddComponent<Zuv::SplashGoneDetector>();
    int calls = 0;
    probe->onSplashScreenHidden.push_back([&] { ++calls; });
    for (int i = 0; i < 5; ++i)
        w.host->Step();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(probe->splashScreenHidden);
    // Green at half and no blue: the colour is far from white, so this shows that red alone
    // decides.
    cam->SetBackgroundColor(Color(1, 0.5f, 0, 1));
    w.host->Step();
    // The second frame is still full red and would raise the count to 2 if the probe fired again.
    w.host->Step();
    EXPECT_EQ(calls, 1) << "full red at the bottom middle ends the wait, once";
}

} // namespace
