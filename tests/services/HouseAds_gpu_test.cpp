/*
 * Renders a banner and an interstitial house ad with the OpenGL backend in a hidden window and
 * judges them by captured pixels. One frame is taken without ads, one with both and one after both
 * are gone; the first is the reference for the others. Both ads must finish loading before they
 * are shown.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "foundation/Singleton.h"
#include "platform/core/Engine.h"
#include "platform/host/SdlHost.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/render/gl/GLRenderBackend.h"
#include "platform/sdk/HouseAdsNetwork.h"

// Leak checking of this executable is switched off once, in render_gpu_test.cpp (Mesa's start-up blocks).

namespace {

using namespace platform;

// Weighs the channels by how bright they look, with weights that add up to 1, so white gives 1.
float Luma(Color c) {
    return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

TEST(HouseAdsGpu, InterstitialCardAndBannerStripAreDrawnAndGoAway) {
    // The last argument keeps a video driver that is already set in the environment.
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Engine engine;
    SdlHostConfig cfg;
    cfg.width = 540;
    cfg.height = 960;
    cfg.hidden = true;
    cfg.vsync = false;
    cfg.pace = false;
    cfg.fixedDelta = 1.f / 60.f;
    std::unique_ptr<SdlHost> host;
    Renderer* renderer = nullptr;
    try {
        host = std::make_unique<SdlHost>(engine, cfg);
        renderer = engine.AddSystem(std::make_unique<Renderer>(std::make_unique<GLRenderBackend>()));
    } catch (const std::exception& e) {
        GTEST_SKIP() << "no OpenGL 3.3 context here: " << e.what();
    }
    HouseAdsSettings s;
    s.latencyMs = 0;
    HouseAdsNetwork net(s);
    const auto banner = net.Create(AdFormat::Banner, "b", nullptr);
    const auto inter = net.Create(AdFormat::Interstitial, "i", nullptr);
    net.Load(banner, {});
    net.Load(inter, {});
    ASSERT_TRUE(net.WaitIdle(std::chrono::seconds(5)));
    auto shot = [&](const char* name) {
        // A frame must run before the capture, or the picture would miss the latest Show or Hide.
        host->Step();
        Texture t(1, 1);
        EXPECT_TRUE(renderer->CaptureScreen(t));
        if (const char* dir = std::getenv("VORLIX_SHOT_DIR"))
            renderer->CaptureScreenshot(std::string(dir) + "/" + name + ".png");
        return t;
    };
    Texture empty = shot("ads_none");
    net.Show(banner);
    net.Show(inter);
    ASSERT_TRUE(net.IsShowingFullScreen());
    Texture shown = shot("ads_interstitial");
    // The game's icon tile in the card's middle (lighter than the card), the dark strip along the bottom,
    // the dimmed corner at the top.
    const Color mid = shown.GetPixel(270, 500);
    EXPECT_NEAR(mid.r, 0.22f, 0.05f);
    EXPECT_NEAR(mid.g, 0.17f, 0.05f);
    EXPECT_NEAR(mid.b, 0.46f, 0.05f);
    EXPECT_NE(Luma(shown.GetPixel(270, 20)), Luma(empty.GetPixel(270, 20)));
    net.CloseFullScreen(true);
    net.Hide(banner);
    // Its picture is dropped; the call gives the ads one more frame to leave the screen.
    shot("ads_closing");
    Texture after = shot("ads_closed");
    EXPECT_FALSE(net.IsShowingFullScreen());
    EXPECT_NEAR(Luma(after.GetPixel(270, 500)), Luma(empty.GetPixel(270, 500)), 0.02f);
    EXPECT_NEAR(Luma(after.GetPixel(270, 20)), Luma(empty.GetPixel(270, 20)), 0.02f);
    // The host is destroyed before the engine that holds the renderer, so the backend is shut down
    // while the window still exists.
    renderer->ShutdownBackend();
}

} // namespace
