// The full-screen promotion page drawn by the GL backend over the game's home: its video area shows the
// colour of the clip's frame. Skipped when no GL 3.3 context can be made. VORLIX_SHOT_DIR keeps the frame.
#include <gtest/gtest.h>

#include <cstdlib>

#include "foundation/Singleton.h"
#include "gameplay/SDLevelManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/SessionState.h"
#include "platform/host/SdlHost.h"
#include "platform/render/Renderer.h"
#include "platform/render/gl/GLRenderBackend.h"
#include "platform/storage/Paths.h"
#include "platform/ui/Image.h"
#include "platform/video/VideoPlayer.h"
#include "scenes/GameScenes.h"
#include "services/UIZuvCrossPromotion.h"
#include "services/ZuvCrossPromotionHandler.h"
#include "services/ZuvStreamVideo.h"
#include "support/GlWindow.h"
#include "support/SceneFixture.h"
#include "support/TestClips.h"

using namespace platform;
using namespace Zuv;

namespace {

TEST(CrossPromotionGpu, FullScreenPageShowsTheClipsColour) {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    testsupport::TempDir dataDir;
    SessionState session;
    const testsupport::Rgb frame0{200, 40, 180}, frame1{40, 200, 60};
    const std::string clip = dataDir.File("promo.mp4");
    ASSERT_TRUE(testsupport::MakeClip(clip, testsupport::FlatFrames({frame0, frame1}), 1));
    Paths::SetPersistentDataPath(dataDir.path());
    auto engine = std::make_unique<Engine>();
    std::string noGl;
    std::unique_ptr<SdlHost> host;
    Renderer* renderer = testsupport::OpenGlWindow(*engine, 540, 960, host, noGl);
    if (!renderer) GTEST_SKIP() << "no OpenGL 3.3 context here: " << noGl;
    scenes::RegisterGameScenes(engine->scenes());
    engine->scenes().LoadSceneNow(scenes::DIRECT_FIRST_SCENE);
    // To the run's ready state (home).
    auto ready = [] { return Snake::SDLevelManager::I && Snake::SDLevelManager::I->IsGameReady(); };
    for (int i = 0; i < 900 && !ready(); ++i)
        host->Step();
    ASSERT_TRUE(ready());

    auto* handler = ZuvCrossPromotionHandler::Instance();
    handler->m_finished = true;
    handler->m_apps.push_back(std::make_shared<AppInfo>("promo", "com.zuv.promo", clip));
    UIZuvCrossPromotion* page = UIZuvCrossPromotion::instance;
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->OpenNow());
    ASSERT_TRUE(page->m_video->m_videoPlayer);
    page->m_video->m_videoPlayer->waitForFrames = true; // each frame shows what its time asks for
    for (int i = 0; i < 40; ++i)
        host->Step(); // prepared, playing, the page faded in

    auto colourAtVideo = [&](testsupport::Rgb want) {
        Texture shot(1, 1);
        EXPECT_TRUE(renderer->CaptureScreen(shot));
        if (const char* dir = std::getenv("VORLIX_SHOT_DIR"))
            renderer->CaptureScreenshot(std::string(dir) + "/promo.png");
        const Rect r = page->m_video->m_frameImage->rectTransform()->worldRect();
        int match = 0, all = 0;
        for (int y = int(r.yMin()) + 4; y < int(r.yMax()) - 4; y += 7)
            for (int x = int(r.xMin()) + 4; x < int(r.xMax()) - 4; x += 7) {
                const uint8_t* p = shot.data() + (static_cast<size_t>(y) * shot.width() + x) * 4;
                ++all;
                match += testsupport::Near(want, p[0], p[1], p[2], 20);
            }
        return all ? double(match) / all : 0.0;
    };
    // The clip keeps its square shape inside the portrait frame: the middle band is all clip.
    EXPECT_GT(colourAtVideo(frame0), 0.5);
    for (int i = 0; i < 40; ++i)
        host->Step(); // past 1 s: the second frame
    EXPECT_GT(colourAtVideo(frame1), 0.5);
    EXPECT_TRUE(page->m_video->m_videoPlayer->isPlaying());

    renderer->ShutdownBackend();
    host.reset();
    engine.reset();
    ResetAllSingletons();
}

} // namespace
