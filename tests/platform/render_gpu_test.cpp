// The GL backend drawing into a real (hidden or offscreen) window: pixels of captured frames are checked.
// Skipped when no GL 3.3 context can be made on this machine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/core/GameObject.h"
#include "platform/host/SdlHost.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/gl/GLRenderBackend.h"
#include "platform/storage/Files.h"
#include "support/SceneFixture.h"

using namespace platform;

// Mesa's GL drivers keep 240 bytes of one-time start-up allocations past their unload, from frames LSan
// cannot name, so no suppression can match them. Leak checking stays on in every other test executable.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

constexpr int W = 117, H = 208; // the game's 9:16, so the window is all game (no bars)

class Gpu : public ::testing::Test {
protected:
    void SetUp() override {
        // Without an X display, SDL's offscreen driver still gives a GL context through EGL.
        if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine = std::make_unique<Engine>();
        SdlHostConfig cfg;
        cfg.width = W;
        cfg.height = H;
        cfg.hidden = true;
        cfg.vsync = false;
        cfg.pace = false;
        try {
            host = std::make_unique<SdlHost>(*engine, cfg);
            auto gl = std::make_unique<GLRenderBackend>();
            backend = gl.get();
            renderer = engine->AddSystem(std::make_unique<Renderer>(std::move(gl)));
        } catch (const std::exception& e) {
            host.reset();
            GTEST_SKIP() << "no OpenGL 3.3 context here: " << e.what();
        }
        GameObject* camGo = GameObject::Create("Camera");
        cam = camGo->AddComponent<Camera>();
        cam->SetBackgroundColor(Color(0, 0, 1));
    }
    void TearDown() override {
        // GPU objects go while the context lives; the host goes before the engine it refers to.
        if (renderer) renderer->ShutdownBackend();
        host.reset();
        engine.reset();
    }
    // One frame, read back before it would be presented.
    Texture Frame() {
        engine->Tick(1.f / 60.f);
        Texture shot(1, 1);
        EXPECT_TRUE(renderer->CaptureScreen(shot));
        return shot;
    }
    MeshRenderer* Quad(Vector3 pos, Vector2 size, MaterialPtr mat) {
        GameObject* go = GameObject::Create("Quad");
        go->transform().SetPosition(pos);
        return go->AddComponent<MeshRenderer>(MeshBuilder::Quad(size), std::move(mat));
    }
    static MaterialPtr Unlit(Color c) {
        auto m = std::make_shared<Material>(Shaders::Unlit);
        m->SetColor(c);
        return m;
    }
    static void ExpectPixel(const Texture& t, int x, int y, Color c, float tol = 0.03f) {
        Color p = t.GetPixel(x, y);
        EXPECT_NEAR(p.r, c.r, tol) << "at " << x << "," << y;
        EXPECT_NEAR(p.g, c.g, tol) << "at " << x << "," << y;
        EXPECT_NEAR(p.b, c.b, tol) << "at " << x << "," << y;
    }

    std::unique_ptr<Engine> engine;
    std::unique_ptr<SdlHost> host;
    Renderer* renderer = nullptr;
    GLRenderBackend* backend = nullptr;
    Camera* cam = nullptr;
};

TEST_F(Gpu, UnlitQuadInTheCentreOverTheClearColour) {
    Quad({0, 0, 5}, {1, 1}, Unlit(Color(1, 0, 0)));
    Texture shot = Frame();
    ASSERT_EQ(shot.width(), W);
    ASSERT_EQ(shot.height(), H);
    ExpectPixel(shot, W / 2, H / 2, Color(1, 0, 0));
    for (auto [x, y] : {std::pair{0, 0}, {W - 1, 0}, {0, H - 1}, {W - 1, H - 1}}) ExpectPixel(shot, x, y, Color(0, 0, 1));
    // A quad turned away is culled by its back face; one behind the camera is culled by the frustum.
    Quad({0, 0, -5}, {1, 1}, Unlit(Color(0, 1, 0)));
    Frame();
    EXPECT_EQ(renderer->culledRenderers(), 1);
    EXPECT_EQ(renderer->stats().drawCalls, 1);
}

TEST_F(Gpu, DepthTransparencyAndTheOverlay) {
    Quad({0, 0, 4}, {2, 2}, Unlit(Color(0, 1, 0)));       // near, opaque
    Quad({0, 0, 8}, {20, 20}, Unlit(Color(1, 0, 0)));     // far, drawn after but hidden where covered
    auto glass = Unlit(Color(1, 1, 1, 0.5f));
    glass->transparent = true;
    Quad({0.6f, 0, 3}, {0.4f, 0.4f}, glass);
    Texture shot = Frame();
    ExpectPixel(shot, W / 2, H / 2, Color(0, 1, 0));
    ExpectPixel(shot, 2, 2, Color(1, 0, 0));
    // The glass sits right of centre, half over green.
    Vector3 g = cam->WorldToScreenPoint({0.6f, 0, 3});
    ExpectPixel(shot, static_cast<int>(g.x), static_cast<int>(g.y), Color(0.5f, 1, 0.5f), 0.04f);

    renderer->DrawOverlay(Color(0, 0, 0, 0.5f));
    shot = Frame();
    ExpectPixel(shot, W / 2, H / 2, Color(0, 0.5f, 0), 0.03f);
    shot = Frame(); // the overlay was for one frame only
    ExpectPixel(shot, W / 2, H / 2, Color(0, 1, 0));
}

TEST_F(Gpu, TubeShaderDarkensWhereTheIndentMapIsStamped) {
    auto indent = std::make_shared<Texture>(8, 8, Color::Clear());
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x) indent->SetPixel(x, y, Color(0, 0, 0, 1)); // left half stamped
    indent->MarkDirty();
    auto tube = std::make_shared<Material>(Shaders::Tube);
    tube->SetColor(Color(0.9f, 0.9f, 0.9f));
    tube->SetTexture("_Indentmap", indent);
    tube->SetFloat("_IndentStrength", 1);
    tube->SetColor("_IndentColor", Color(0, 0, 0));
    Quad({0, 0, 3}, {4, 4}, tube);
    Texture shot = Frame();
    Color left = shot.GetPixel(W / 4, H / 2), right = shot.GetPixel(W * 3 / 4, H / 2);
    EXPECT_LT(left.r, 0.05f);
    EXPECT_GT(right.r, 0.3f);

    // Stamping the right half too uploads only that rectangle and darkens it.
    for (int y = 0; y < 8; ++y)
        for (int x = 4; x < 8; ++x) indent->SetPixel(x, y, Color(0, 0, 0, 1));
    indent->MarkDirty(4, 0, 4, 8);
    shot = Frame();
    EXPECT_LT(shot.GetPixel(W * 3 / 4, H / 2).r, 0.05f);
    EXPECT_EQ(renderer->stats().uploadedTexels, 32);
    EXPECT_EQ(indent->dirtyRect()[2], 0);
}

struct ClippedUI : UIDrawSource {
    void BuildUIDrawList(UIDrawList& out, int w, int h) override {
        // A full-screen white rectangle, scissored to the bottom-left 20x20 pixels.
        const Vector2 p[4] = {{0, 0}, {0, float(h)}, {float(w), float(h)}, {float(w), 0}};
        for (Vector2 v : p) out.vertices.push_back({v, {0, 0}, Color::White()});
        out.indices.insert(out.indices.end(), {0, 1, 2, 0, 2, 3});
        out.commands.push_back({nullptr, 0, 6, {0, 0, 20, 20}});
    }
};

TEST_F(Gpu, UIDrawsAfterTheSceneAndItsScissorDoesNotLeak) {
    Quad({0, 0, 5}, {1, 1}, Unlit(Color(1, 0, 0)));
    ClippedUI ui;
    RegisterUIDrawSource(&ui);
    Texture shot = Frame();
    ExpectPixel(shot, 5, 5, Color(1, 1, 1));
    ExpectPixel(shot, W - 5, H - 5, Color(0, 0, 1));
    ExpectPixel(shot, W / 2, H / 2, Color(1, 0, 0));
    UnregisterUIDrawSource(&ui);
    // Next frame clears the whole screen again: no scissor or blend left behind.
    shot = Frame();
    ExpectPixel(shot, 5, 5, Color(0, 0, 1));
    ExpectPixel(shot, W / 2, H / 2, Color(1, 0, 0));
}

TEST_F(Gpu, ScreenshotIsAPngOfTheFrame) {
    Quad({0, 0, 5}, {1, 1}, Unlit(Color(1, 0, 0)));
    engine->Tick(1.f / 60.f);
    testsupport::TempDir dir;
    ASSERT_TRUE(renderer->CaptureScreenshot(dir.File("shot.png")));
    auto bytes = Files::ReadAllBytes(dir.File("shot.png"));
    ASSERT_TRUE(bytes);
    auto back = Texture::FromImage(*bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), W);
    ExpectPixel(*back, W / 2, H / 2, Color(1, 0, 0));
    ExpectPixel(*back, 0, H - 1, Color(0, 0, 1));
}

} // namespace
