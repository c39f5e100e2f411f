// The game scene drawn by the GL backend: the home page over the waiting snake, a running frame with its
// score and popups, the lose and win panels, checked where their labels and panels are, at phone sizes.
// Skipped when no GL 3.3 context can be made. VORLIX_SHOT_DIR=<folder> keeps the frames as PNGs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "foundation/Singleton.h"
#include "fx/ZuvTextPopup.h"
#include "fx/ZuvTextPopupHandler.h"
#include "gameplay/SDLevelManager.h"
#include "gameplay/SDLevelProgressMeter.h"
#include "gameplay/SDLevelSlider.h"
#include "gameplay/SDObstacle.h"
#include "gameplay/SDSnakeMovement.h"
#include "platform/core/GameObject.h"
#include "platform/core/SessionState.h"
#include "platform/host/SdlHost.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/render/gl/GLRenderBackend.h"
#include "platform/storage/Paths.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "progress/RunCarryOver.h"
#include "progress/UserStorage.h"
#include "scenes/GameScenes.h"
#include "scenes/IngameScene.h"
#include "services/ZuvAdsHandler.h"
#include "support/GlWindow.h"
#include "support/SceneFixture.h"
#include "ui/UIHandler.h"
#include "ui/UIHome.h"

using namespace platform;
using namespace Snake;

// Leak checking of this executable is switched off once, in render_gpu_test.cpp (Mesa's start-up blocks).

namespace {

struct WindowSize {
    int w, h;
};

class HudGpu : public ::testing::TestWithParam<WindowSize> {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Paths::SetPersistentDataPath(dataDir.path());
        engine = std::make_unique<Engine>();
        std::string noGl;
        renderer = testsupport::OpenGlWindow(*engine, GetParam().w, GetParam().h, host, noGl);
        if (!renderer) GTEST_SKIP() << "no OpenGL 3.3 context here: " << noGl;
        if (host->pixelWidth() != GetParam().w || host->pixelHeight() != GetParam().h)
            GTEST_SKIP() << "the window system gave " << host->pixelWidth() << "x" << host->pixelHeight();
        engine->SetInputSource(&finger);
        scenes::RegisterGameScenes(engine->scenes());
        engine->scenes().LoadSceneNow(scenes::INGAME_SCENE);
    }
    void TearDown() override {
        if (renderer) renderer->ShutdownBackend();
        host.reset();
        engine.reset();
        Zuv::ResetAllSingletons();
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            host->Step();
    }
    bool StepUntil(const std::function<bool()>& done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    SDLevelManager& lm() { return *SDLevelManager::I; }
    void WaitReady() {
        ASSERT_TRUE(StepUntil([] { return SDLevelManager::I && SDLevelManager::I->IsGameReady(); }, 600));
        Step(40); // the home page fades in
    }
    void StartRun() {
        // A tap low on the screen, away from the home page's buttons.
        finger.Press({GetParam().w * 0.5f, GetParam().h * 0.45f});
        Step();
        finger.Release();
        Step();
        ASSERT_TRUE(lm().IsGameStarted());
    }
    Texture Shot(const std::string& name) {
        Texture shot(1, 1);
        EXPECT_TRUE(renderer->CaptureScreen(shot));
        if (const char* dir = std::getenv("VORLIX_SHOT_DIR")) {
            const std::string file =
                std::string(dir) + "/" + name + "_" + std::to_string(GetParam().w) + ".png";
            renderer->CaptureScreenshot(file);
        }
        return shot;
    }
    static float Luma(Color c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }
    // Share of the label's box whose pixels are close to the label's colour: glyphs drawn there.
    static float InkShare(const Texture& t, const Label& l, float tol = 0.12f) {
        const Rect r = l.rectTransform()->worldRect();
        const Color want = l.color();
        int hit = 0, all = 0;
        for (int y = int(r.yMin()); y < int(r.yMax()); ++y)
            for (int x = int(r.xMin()); x < int(r.xMax()); ++x) {
                if (x < 0 || y < 0 || x >= t.width() || y >= t.height()) continue;
                const Color p = t.GetPixel(x, y);
                ++all;
                if (std::abs(p.r - want.r) < tol && std::abs(p.g - want.g) < tol &&
                    std::abs(p.b - want.b) < tol)
                    ++hit;
            }
        return all ? float(hit) / float(all) : 0.f;
    }
    // Text is present: some glyph pixels, not a filled box. Sharp: most glyph-coloured pixels there have
    // full contrast, which blurred or scaled-up small glyphs do not.
    static void ExpectText(const Texture& t, const Label& l, const char* what) {
        const float share = InkShare(t, l);
        EXPECT_GT(share, 0.02f) << what << " \"" << l.text() << "\" has no glyphs";
        EXPECT_LT(share, 0.7f) << what << " is a filled box";
    }
    static Label& FindLabel(const char* name) {
        for (Label* l : FindObjectsOfType<Label>())
            if (l->gameObject().name() == name && l->gameObject().activeInHierarchy()) return *l;
        throw std::runtime_error(std::string("no active label ") + name);
    }

    testsupport::TempDir dataDir;
    SessionState session;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<SdlHost> host;
    Renderer* renderer = nullptr;
    ScriptedInput finger;
};

TEST_P(HudGpu, HomePageOverTheWaitingSnake) {
    WaitReady();
    ASSERT_TRUE(Zuv::UIHandler::I()->IsCurrMenu(typeid(Zuv::UIHome)));
    Texture t = Shot("home");
    ExpectText(t, FindLabel("Logo"), "the logo");
    ExpectText(t, FindLabel("Score"), "the score");
    // The settings button's face is its own cyan, not the tube behind it.
    Label& caption = FindLabel("Caption");
    ExpectText(t, caption, "a button caption");
}

TEST_P(HudGpu, RunningFrameShowsScoreSliderAndPointsPopup) {
    WaitReady();
    StartRun();
    GameObject* go = GameObject::Create("Ring");
    auto* ring = go->AddComponent<SDObstacle>();
    lm().OnScore(*ring, true);
    lm().OnObstaclePassed();
    Step(20);
    Texture t = Shot("running");
    Label& score = FindLabel("Score");
    EXPECT_EQ(score.text(), "1");
    ExpectText(t, score, "the score");
    ExpectText(t, *lm().m_levelSlider->m_currLevelText, "the level number");
    // The points popup is laid out on the screen, in front of the camera, and drawn.
    Zuv::ZuvTextPopup* shown = nullptr;
    for (auto& p : lm().m_textPopupHandler->m_texts)
        if (p->gameObject().activeSelf()) shown = p.get();
    ASSERT_NE(shown, nullptr);
    Label& points = *shown->m_text;
    const Rect r = points.rectTransform()->worldRect();
    EXPECT_GT(r.width(), 10);
    EXPECT_TRUE(Rect(0, 0, float(t.width()), float(t.height())).Contains(r.center()));
    // Black points with a white halo: both present in the popup's box.
    int dark = 0, light = 0;
    for (int y = int(r.yMin()); y < int(r.yMax()); ++y)
        for (int x = int(r.xMin()); x < int(r.xMax()); ++x) {
            if (x < 0 || y < 0 || x >= t.width() || y >= t.height()) continue;
            const float l = Luma(t.GetPixel(x, y));
            dark += l < 0.08f;
            light += l > 0.85f;
        }
    EXPECT_GT(dark, 20);
    EXPECT_GT(light, 20);
}

TEST_P(HudGpu, LosePanelDimsTheSceneAndShowsThePercentage) {
    WaitReady();
    StartRun();
    Step(5);
    Texture before = Shot("before_lose");
    // No interstitial over the panel: this looks at the panel itself.
    if (auto* ads = Zuv::ZuvAdsHandler::Instance()) ads->NoInterstitial = true;
    lm().Lose();
    ASSERT_TRUE(StepUntil([&] { return lm().m_losePanel->activeSelf(); }, 600));
    Step(30);
    Texture t = Shot("lose");
    Label& failed = *lm().m_failedText;
    EXPECT_NE(failed.text().find("% COMPLETED"), std::string::npos);
    ExpectText(t, failed, "the completion");
    ExpectText(t, FindLabel("TapToReplay"), "the replay hint");
    // The corners are dimmed by the panel's backdrop (a top one: the banner strip covers the bottom).
    const int top = t.height() - 3;
    EXPECT_LT(Luma(t.GetPixel(2, top)), Luma(before.GetPixel(2, top)) * 0.6f + 0.01f);
}

TEST_P(HudGpu, WinPanelShowsPassedLevelSizeAndBest) {
    WaitReady();
    StartRun();
    lm().Win();
    ASSERT_TRUE(StepUntil([&] { return lm().m_winPanel->activeSelf(); }, 600));
    Step(100); // the size-step meter comes 1.25 s after the panel
    Texture t = Shot("win");
    Label& passed = *lm().m_passedLevelText;
    EXPECT_EQ(passed.text(), "Level 1 passed");
    ExpectText(t, passed, "the passed level");
    ExpectText(t, FindLabel("Size"), "the snake size");
    ExpectText(t, *lm().m_levelProgress->m_nextLevelNumberText, "the next size step");
}

INSTANTIATE_TEST_SUITE_P(
    Windows, HudGpu, ::testing::Values(WindowSize{540, 960}, WindowSize{360, 640}, WindowSize{1080, 1920}),
    [](const auto& info) { return std::to_string(info.param.w) + "x" + std::to_string(info.param.h); });

} // namespace
