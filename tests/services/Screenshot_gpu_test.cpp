// F12 in the game window: a real key press through SDL's event queue saves a time-stamped PNG in the
// data folder that holds exactly the frame on screen, and the toast names the file.
// Skipped when no GL 3.3 context can be made on this machine.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "foundation/Singleton.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/SessionState.h"
#include "platform/host/SdlHost.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/render/gl/GLRenderBackend.h"
#include "platform/sdk/ShareSheetLocal.h"
#include "platform/storage/Files.h"
#include "platform/storage/Paths.h"
#include "scenes/GameScenes.h"
#include "services/ZuvScreenShotHelper.h"
#include "support/GlWindow.h"
#include "support/SceneFixture.h"

using namespace platform;

// Leak checks are off in this executable: render_gpu_test explains Mesa's one-time allocations.

namespace {

TEST(ScreenshotKey, F12SavesTheFrameOnScreenAsPng) {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    testsupport::TempDir dir;
    SessionState session;
    Paths::SetPersistentDataPath(dir.path());
    auto sheet = std::make_unique<ShareSheetLocal>();
    ShareSheetLocal* shares = sheet.get();
    ShareSheet::Set(std::move(sheet));
    auto engine = std::make_unique<Engine>();
    std::string noGl;
    std::unique_ptr<SdlHost> host;
    Renderer* renderer = testsupport::OpenGlWindow(*engine, 270, 480, host, noGl);
    if (!renderer) GTEST_SKIP() << "no OpenGL 3.3 context here: " << noGl;
    engine->AddSystem(AudioSystem::CreateDefault(true));
    scenes::RegisterGameScenes(engine->scenes());
    engine->scenes().LoadSceneNow(scenes::FIRST_SCENE);
    for (int i = 0; i < 40; ++i)
        host->Step();

    // What the window shows in the frame of the key press, read just before it is presented.
    Texture onScreen(1, 1);
    bool captured = false;
    host->SetBeforePresent([&] { captured = renderer->CaptureScreen(onScreen); });
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_F12;
    key.key.keysym.scancode = SDL_SCANCODE_F12;
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    host->Step();
    host->SetBeforePresent(nullptr);
    ASSERT_TRUE(captured);

    // The file is encoded and written on a worker; the share follows on a later frame.
    for (int i = 0; i < 200 && shares->requests().empty(); ++i)
        host->Step();
    ASSERT_EQ(shares->requests().size(), 1u);
    const std::string path = shares->requests()[0].filePath;
    EXPECT_EQ(std::filesystem::path(path).parent_path(), std::filesystem::path(dir.path()));
    auto bytes = Files::ReadAllBytes(path);
    ASSERT_TRUE(bytes);
    auto png = Texture::FromImage(*bytes);
    ASSERT_TRUE(png) << path << " does not open as an image";
    ASSERT_EQ(png->width(), onScreen.width());
    ASSERT_EQ(png->height(), onScreen.height());
    EXPECT_EQ(png->pixels(), onScreen.pixels()) << "the file holds another picture than the frame";
    // The frame is the game, not an empty window.
    int lit = 0;
    for (int y = 0; y < png->height(); y += 8)
        for (int x = 0; x < png->width(); x += 8)
            lit += png->GetPixel(x, y).r + png->GetPixel(x, y).g > 0.1f;
    EXPECT_GT(lit, 100);

    // A capture outside the frame (a button's click) reads the frame last shown.
    host->SetBeforePresent([&] { captured = renderer->CaptureScreen(onScreen); });
    host->Step();
    host->SetBeforePresent(nullptr);
    ASSERT_TRUE(shares->toast()) << "the toast says where the screenshot went";
    auto atOnce = Texture::FromImage(*Files::ReadAllBytes(
        Zuv::ZuvScreenShotHelper::TakeScreenshotStatic(nullptr, nullptr, nullptr, nullptr)));
    ASSERT_TRUE(atOnce);
    int differ = 0;
    for (int y = 0; y < atOnce->height(); ++y)
        for (int x = 0; x < atOnce->width(); ++x)
            differ += atOnce->GetPixel(x, y) != onScreen.GetPixel(x, y);
    EXPECT_EQ(differ, 0);

    renderer->ShutdownBackend();
    host.reset();
    engine.reset();
    Zuv::ResetAllSingletons();
}

} // namespace
