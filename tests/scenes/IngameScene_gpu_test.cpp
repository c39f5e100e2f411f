// The real game drawn by the GL backend while the built-in pilot plays: captured frames must look like the
// game (the tube filling the frame, the snake low in the middle, ring colours and the trap red on screen).
// Skipped when no GL 3.3 context can be made on this machine.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "gameplay/AutoPilot.h"
#include "gameplay/SDObstacle.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/SessionState.h"
#include "platform/host/SdlHost.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/math/Random.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/gl/GLRenderBackend.h"
#include "platform/storage/Paths.h"
#include "progress/SaveData.h"
#include "progress/ZuvSaver.h"
#include "scenes/GameScenes.h"
#include "support/GlWindow.h"
#include "support/SceneFixture.h"

using namespace platform;

// Leak checks are off in this executable: render_gpu_test explains Mesa's one-time allocations.

namespace {

constexpr int W = 270, H = 480; // a quarter of the phone window: same layout, a quarter of the pixels

struct Look {
    int pixels = 0;
    int haze = 0;        // the fog / clear colour, where no surface is drawn or fog hides it all
    int trapRed = 0;     // the hot red of deadly parts
    int ringColour = 0;  // the colour of a ring in view
    int snakeLow = 0;    // the snake skin's green in the lower middle of the frame
    int distinct = 0;    // coarse colour buckets in use
};

float Chroma(Color c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); }

// Same hue and saturation whatever the lighting: compare the colours as directions.
bool SameHue(Color a, Color b) {
    const float la = std::sqrt(a.r * a.r + a.g * a.g + a.b * a.b), lb = std::sqrt(b.r * b.r + b.g * b.g + b.b * b.b);
    if (la < 0.2f || lb < 0.2f) return false;
    return (a.r * b.r + a.g * b.g + a.b * b.b) / (la * lb) > 0.995f && Chroma(a) > 0.25f;
}

Look Measure(const Texture& shot, Color haze, Color ring) {
    Look l;
    bool seen[512] = {};
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const Color c = shot.GetPixel(x, y);
            ++l.pixels;
            if (std::abs(c.r - haze.r) + std::abs(c.g - haze.g) + std::abs(c.b - haze.b) < 0.06f) ++l.haze;
            if (c.r > 0.6f && c.g < 0.2f && c.b < 0.22f) ++l.trapRed;
            if (SameHue(c, ring)) ++l.ringColour;
            // Rows count from the bottom: the lower third, the middle third across.
            if (y < shot.height() / 3 && x > shot.width() / 3 && x < shot.width() * 2 / 3 && c.g > c.r + 0.12f &&
                c.g > c.b + 0.12f)
                ++l.snakeLow;
            seen[(static_cast<int>(c.r * 7.99f) << 6) | (static_cast<int>(c.g * 7.99f) << 3) |
                 static_cast<int>(c.b * 7.99f)] = true;
        }
    for (bool s : seen) l.distinct += s ? 1 : 0;
    return l;
}

TEST(IngameLook, ARunShowsTubeSnakeRingColoursAndTraps) {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    testsupport::TempDir dir;
    SessionState session;
    Paths::SetPersistentDataPath(dir.path());
    auto engine = std::make_unique<Engine>();
    std::string noGl;
    std::unique_ptr<SdlHost> host;
    Renderer* renderer = testsupport::OpenGlWindow(*engine, W, H, host, noGl);
    if (!renderer) GTEST_SKIP() << "no OpenGL 3.3 context here: " << noGl;
    engine->AddSystem(AudioSystem::CreateDefault(true));
    // The same levels every time, so the frames checked are the same run.
    Random::InitState(20240607u);
    uint32_t next = 99;
    Entropy::SetSource([&next] { return next++; });
    // Level 4 meets red parts early; level 1 keeps its single trap ring for the end.
    Zuv::SaveData record;
    record.m_currentLevel = 3;
    ASSERT_TRUE(Zuv::ZuvSaver::Save(record));
    scenes::RegisterGameScenes(engine->scenes());
    engine->scenes().LoadSceneNow(scenes::FIRST_SCENE);
    ScriptedInput input;
    engine->SetInputSource(&input);
    Snake::AutoPilot pilot(Snake::AutoPilot::Skill::Good, 7u);

    bool sawTrap = false, sawRing = false, sawSnake = false;
    int frames = 0;
    Texture shot(1, 1);
    for (int f = 1; f <= 900 && !(sawTrap && sawRing && sawSnake); ++f) {
        pilot.Update(input, Screen::width(), Screen::height());
        host->Step();
        if (f < 200 || f % 25 != 0) continue;
        // The nearest woken ring that is still on screen gives the colour to look for.
        Color ring = Color::Black();
        float nearest = 1e9f;
        for (auto* ob : FindObjectsOfType<Snake::SDObstacle>()) {
            if (!ob->m_isStarted || ob->m_isEndGame || !ob->gameObject().activeInHierarchy()) continue;
            const float z = ob->transform().position().z;
            if (z > Camera::main()->transform().position().z + 14 && z < nearest) {
                nearest = z;
                ring = ob->m_color;
            }
        }
        ASSERT_TRUE(renderer->CaptureScreen(shot));
        ++frames;
        const Look l = Measure(shot, RenderSettings::Current().fogColor, ring);
        // Every captured frame of a run is the inside of a lit, textured tube, never a flat or empty one.
        EXPECT_LT(l.haze, l.pixels / 4) << "frame " << f << ": mostly clear colour";
        EXPECT_GT(l.distinct, 12) << "frame " << f << ": a flat frame";
        sawTrap = sawTrap || l.trapRed > 150;
        sawRing = sawRing || (nearest < 1e9f && l.ringColour > 300);
        sawSnake = sawSnake || l.snakeLow > 400;
    }
    EXPECT_GT(frames, 0);
    EXPECT_TRUE(sawTrap) << "no frame showed the red of a deadly part";
    EXPECT_TRUE(sawRing) << "no frame showed a ring in its pattern colour";
    EXPECT_TRUE(sawSnake) << "the snake never showed in the lower middle";

    engine->SetInputSource(nullptr);
    renderer->ShutdownBackend();
    host.reset();
    engine.reset();
}

} // namespace
