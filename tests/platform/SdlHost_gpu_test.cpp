// The window host passes the window's focus to the input, so losing it pauses the game (the pause card
// reads it) and keys held at that moment are let go. Skipped when no GL 3.3 context can be made.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/SdlHost.h"
#include "support/GlWindow.h"

using namespace platform;

// Leak checks are off in this executable: render_gpu_test explains Mesa's one-time allocations.

// A hidden 270x480 window with the GL renderer; the tests skip where no context can be made.
class SdlHostGpu : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine = std::make_unique<Engine>();
        std::string noGl;
        renderer = testsupport::OpenGlWindow(*engine, 270, 480, host, noGl);
        if (!renderer) GTEST_SKIP() << "no OpenGL 3.3 context here: " << noGl;
    }
    void TearDown() override {
        CloseWindow();
        engine.reset();
    }
    void CloseWindow() {
        if (renderer) renderer->ShutdownBackend();
        renderer = nullptr;
        host.reset();
    }
    std::unique_ptr<Engine> engine;
    std::unique_ptr<SdlHost> host;
    Renderer* renderer = nullptr;
};

TEST_F(SdlHostGpu, WindowFocusReachesTheInputAndLosingItLetsHeldKeysGo) {
    auto push = [](Uint32 type, auto fill) {
        SDL_Event e{};
        e.type = type;
        fill(e);
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    };
    push(SDL_KEYDOWN, [](SDL_Event& e) { e.key.keysym.sym = SDLK_LEFT; });
    host->Step();
    ASSERT_TRUE(engine->input().Key(KeyCode::Left));
    EXPECT_TRUE(engine->input().windowFocused);
    push(SDL_WINDOWEVENT, [](SDL_Event& e) { e.window.event = SDL_WINDOWEVENT_FOCUS_LOST; });
    host->Step();
    EXPECT_FALSE(engine->input().windowFocused);
    EXPECT_FALSE(engine->input().Key(KeyCode::Left)) << "its release goes to another window";
    push(SDL_WINDOWEVENT, [](SDL_Event& e) { e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED; });
    host->Step();
    EXPECT_TRUE(engine->input().windowFocused);
}

// A step presents the frame it drew (the swap waits for the rasteriser, which is what the frame costs),
// right after the before-present hook has read it; the present's time is kept for the frame statistics.
TEST_F(SdlHostGpu, EachStepPresentsTheFrameItDrew) {
    int presented = 0, drawn = 0;
    std::vector<int> drawnWhenPresented;
    host->SetBeforePresent([&] { ++drawn; });
    host->SetAfterPresent([&] {
        ++presented;
        drawnWhenPresented.push_back(drawn);
    });
    host->Step();
    const double first = host->lastPresentSeconds();
    host->Step();
    EXPECT_EQ(drawnWhenPresented, (std::vector<int>{1, 2})) << "each frame once, in its own step";
    EXPECT_GT(host->lastPresentSeconds(), first);
    EXPECT_GE(host->lastFrameWorkSeconds(), 0.0);
}
