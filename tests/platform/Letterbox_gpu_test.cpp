// A window of another shape than the game (resized, full screen) shows the game letterboxed: black bars,
// the game's frame in the middle at the game's size with its UI laid out on it, captures without the
// bars, and the mouse mapped through the bars (a click on a bar reaches nothing, a click on a button in the
// resized window presses it). Skipped when no GL 3.3 context can be made. VORLIX_SHOT_DIR=<folder> keeps
// the wide window as a PNG.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/host/SdlHost.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/render/gl/GLRenderBackend.h"
#include "platform/storage/Files.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/UI.h"
#include "support/GlWindow.h"

using namespace platform;

// Leak checks are off in this executable: render_gpu_test explains Mesa's one-time allocations.

namespace {

const Color GAME_CLEAR(1, 0, 0), BUTTON(1, 1, 1);

class LetterboxGpu : public ::testing::Test {
protected:
    void Open(int w, int h) {
        if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine = std::make_unique<Engine>();
        std::string noGl;
        renderer = testsupport::OpenGlWindow(*engine, w, h, host, noGl);
        if (!renderer) GTEST_SKIP() << "no OpenGL 3.3 context here: " << noGl;
        if (host->pixelWidth() != w || host->pixelHeight() != h)
            GTEST_SKIP() << "the window system gave " << host->pixelWidth() << "x" << host->pixelHeight();
        gl = dynamic_cast<GLRenderBackend*>(&renderer->backend());
        UI::Install(*engine);
        GameObject::Create("Camera")->AddComponent<Camera>()->SetBackgroundColor(GAME_CLEAR);
        auto* canvasGo = GameObject::Create("Canvas");
        canvasGo->AddComponent<Canvas>();
        canvasGo->AddComponent<GraphicRaycaster>();
        // 400x200 reference units at the game's bottom-left corner: 200x100 game pixels at (20, 20).
        auto* buttonGo = GameObject::Create("Button", &canvasGo->transform());
        buttonGo->AddComponent<RectTransform>()->Place({0, 0}, {40, 40}, {400, 200}, {0, 0});
        buttonGo->AddComponent<Image>()->SetColor(BUTTON);
        button = buttonGo->AddComponent<Button>();
        host->SetBeforePresent([this] {
            gl->ReadWindowPixels(window);
            renderer->CaptureScreen(capture);
        });
        host->Step();
    }
    void TearDown() override {
        if (renderer) renderer->ShutdownBackend();
        host.reset();
        engine.reset();
    }
    // A left click at a window point (SDL's coordinates: from the top-left), one frame down, one up.
    void Click(int x, int y) {
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = x;
            e.button.y = y;
            ASSERT_EQ(SDL_PushEvent(&e), 1);
            host->Step();
            presses += engine->input().pointerDown;
        }
    }
    // A finger's tap at a window point given as fractions of the window from the top-left.
    void Touch(float x, float y) {
        for (Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP}) {
            SDL_Event e{};
            e.type = type;
            e.tfinger.fingerId = 1;
            e.tfinger.x = x;
            e.tfinger.y = y;
            ASSERT_EQ(SDL_PushEvent(&e), 1);
            host->Step();
            presses += engine->input().pointerDown;
        }
    }
    static void ExpectPixel(const Texture& t, int x, int y, Color c) {
        const Color p = t.GetPixel(x, y);
        EXPECT_NEAR(p.r, c.r, 0.03f) << "at " << x << "," << y;
        EXPECT_NEAR(p.g, c.g, 0.03f) << "at " << x << "," << y;
        EXPECT_NEAR(p.b, c.b, 0.03f) << "at " << x << "," << y;
    }

    std::unique_ptr<Engine> engine;
    std::unique_ptr<SdlHost> host;
    Renderer* renderer = nullptr;
    GLRenderBackend* gl = nullptr;
    Button* button = nullptr;
    int presses = 0; // frames in which the game saw the pointer go down
    Texture window{1, 1}, capture{1, 1};
};

TEST_F(LetterboxGpu, WideWindowShowsSideBarsTheGameInTheMiddleAndMapsClicksThroughThem) {
    Open(1080, 960);
    ASSERT_EQ(host->gameRect(), (PixelRect{270, 0, 540, 960}));
    EXPECT_EQ(Screen::width(), 540);
    EXPECT_EQ(Screen::height(), 960);
    if (const char* dir = std::getenv("VORLIX_SHOT_DIR"))
        Files::WriteAllBytes(std::string(dir) + "/letterbox-1080x960.png", window.EncodeToPNG());

    // What the player sees: black bars left and right, the game between them, its UI on the game.
    ASSERT_EQ(window.width(), 1080);
    ASSERT_EQ(window.height(), 960);
    for (auto [x, y] : {std::pair{0, 0}, {269, 480}, {100, 900}, {810, 480}, {1079, 959}})
        ExpectPixel(window, x, y, Color::Black());
    for (auto [x, y] : {std::pair{270, 0}, {540, 480}, {809, 959}})
        ExpectPixel(window, x, y, GAME_CLEAR);
    ExpectPixel(window, 270 + 120, 70, BUTTON); // the button sits at the game's corner, not the window's
    ExpectPixel(window, 120, 70, Color::Black());

    // A capture is the game's frame only.
    ASSERT_EQ(capture.width(), 540);
    ASSERT_EQ(capture.height(), 960);
    ExpectPixel(capture, 0, 0, GAME_CLEAR);
    ExpectPixel(capture, 539, 959, GAME_CLEAR);
    ExpectPixel(capture, 120, 70, BUTTON);

    // SDL counts from the top: the button's centre is 960 - 70 down. Where the button would sit in an
    // unletterboxed window is a bar now.
    Click(120, 890);
    EXPECT_EQ(button->clickCount(), 0) << "a click on a bar reaches nothing";
    EXPECT_EQ(presses, 0) << "not even the game's pointer (it would start a run)";
    Click(270 + 120, 890);
    EXPECT_EQ(button->clickCount(), 1) << "a click on the button in the widened window presses it";
    EXPECT_EQ(presses, 1);
    // Touches map the same way.
    Touch(120.f / 1080, 890.f / 960);
    EXPECT_EQ(presses, 1) << "a finger on a bar is not the game's";
    Touch(390.f / 1080, 890.f / 960);
    EXPECT_EQ(button->clickCount(), 2);
    EXPECT_EQ(presses, 2);
}

TEST_F(LetterboxGpu, TallWindowShowsBarsAboveAndBelow) {
    Open(540, 1200);
    ASSERT_EQ(host->gameRect(), (PixelRect{0, 120, 540, 960}));
    for (auto [x, y] : {std::pair{270, 0}, {270, 119}, {0, 1080}, {539, 1199}})
        ExpectPixel(window, x, y, Color::Black());
    for (auto [x, y] : {std::pair{0, 120}, {270, 600}, {539, 1079}})
        ExpectPixel(window, x, y, GAME_CLEAR);
    ExpectPixel(window, 120, 120 + 70, BUTTON);
    EXPECT_EQ(capture.height(), 960);
    Click(120, 1200 - 120 - 70);
    EXPECT_EQ(button->clickCount(), 1);
    Click(120, 1200 - 60); // the bottom bar, below the button
    EXPECT_EQ(button->clickCount(), 1);
    EXPECT_EQ(presses, 1);
}

} // namespace
