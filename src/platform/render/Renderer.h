// The render system of the frame loop: per camera (by depth) it culls renderers against the view frustum,
// sorts opaque and transparent draws and collects particles and lights, then draws the UI lists and the
// overlays of this frame through its backend (gl or null).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/RenderBackend.h"

namespace platform {

class Renderer final : public EngineSystem {
public:
    explicit Renderer(std::unique_ptr<RenderBackend> backend);
    ~Renderer() override;

    // The renderer of the current engine, or null (e.g. in tests without one).
    static Renderer* Get();

    void Render() override;
    // Fraction of the window size the camera views are drawn at (see RenderBackend::SetSceneScale).
    void SetSceneScale(float scale) { m_backend->SetSceneScale(scale); }
    float sceneScale() const { return m_backend->sceneScale(); }
    // Where frames are shown: see RenderBackend::SetPresentArea (the window host calls it).
    void SetPresentArea(int windowWidth, int windowHeight, PixelRect game) {
        m_backend->SetPresentArea(windowWidth, windowHeight, game);
    }
    SystemOrder Order() const override { return SystemOrder::Render; }

    // Drawn over everything this frame only (the screen fade calls it every frame it shows).
    // A texture is stretched over the screen and tinted by the colour.
    void DrawOverlay(Color color, const Texture* texture = nullptr);

    // The last drawn frame as RGBA8 (row 0 at the bottom). False when the backend keeps no pixels.
    bool CaptureScreen(Texture& out);
    std::shared_ptr<Texture> CaptureScreenshotAsTexture();
    // PNG at `path` (replaced atomically). False on no pixels or a write failure.
    bool CaptureScreenshot(const std::string& path);

    RenderBackend& backend() { return *m_backend; }
    // Frees the backend's GPU objects (call while its context is still current, e.g. before the window
    // closes) and keeps running on the null backend.
    void ShutdownBackend();
    const RenderStats& stats() const { return m_backend->stats(); }
    int visibleRenderers() const { return m_visible; } // after culling, over all cameras, last frame
    int culledRenderers() const { return m_culled; }
    int framesRendered() const { return m_frames; }

private:
    void DrawCamera(Camera& cam, int width, int height);

    std::unique_ptr<RenderBackend> m_backend;
    std::vector<Camera*> m_cameras;
    std::vector<DrawItem> m_opaque, m_transparent;
    std::vector<ParticleBatch> m_particles;
    std::vector<ParticleVertex> m_particleVertices; // every batch's quads; only ever grows
    UIDrawList m_ui;
    struct Overlay {
        Color color;
        const Texture* texture;
    };
    std::vector<Overlay> m_overlays;
    MaterialPtr m_defaultParticleMaterial;
    int m_visible = 0, m_culled = 0, m_frames = 0;
};

} // namespace platform
