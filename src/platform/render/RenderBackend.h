// What the renderer hands a graphics backend each frame: one view per camera (visible, sorted draws,
// particles, lights), then the UI draw lists, then the overlays. Backends: gl/ draws, null/ only counts.
#pragma once
#include <cstddef>

#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/PixelRect.h"
#include "platform/render/UIDrawList.h"

namespace platform {

class ParticleSystem;

struct DrawItem {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    Matrix4 model{1};
    float distance = 0; // from the camera, for back-to-front sorting
};

// One corner of a camera-facing particle quad, in world space.
struct ParticleVertex {
    Vector3 position{0};
    Vector2 uv{0};
    Color color = Color::White();
};

// A particle system's quads for this view: `quadCount` quads of four corners each (bottom-left,
// top-left, top-right, bottom-right), already facing the camera.
struct ParticleBatch {
    const ParticleSystem* system = nullptr;
    const Material* material = nullptr;
    const ParticleVertex* vertices = nullptr;
    size_t quadCount = 0;
};

inline constexpr int MAX_DIRECTIONAL_LIGHTS = 4;

struct RenderView {
    Matrix4 view{1}, projection{1}, viewProjection{1};
    Vector3 position{0}, right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color clearColor = Color::Black();
    Color ambient{0.3f, 0.3f, 0.3f, 1};
    Color fogColor = Color::White();
    float fogDensity = 0; // 0: no fog

    int lightCount = 0;
    Vector3 lightDirections[MAX_DIRECTIONAL_LIGHTS]; // direction the light travels
    Color lightColors[MAX_DIRECTIONAL_LIGHTS];
    const DrawItem* opaque = nullptr;
    size_t opaqueCount = 0;
    const DrawItem* transparent = nullptr; // back to front
    size_t transparentCount = 0;
    const ParticleBatch* particles = nullptr;
    size_t particleCount = 0;
};

struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int particles = 0;
    int textureUploads = 0;
    int uploadedTexels = 0; // pixels sent to the GPU this frame
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual const char* name() const = 0;
    virtual void BeginFrame(int width, int height) = 0;
    virtual void DrawView(const RenderView& view) = 0;
    virtual void DrawUI(const UIDrawList& list, int width, int height) = 0;
    virtual void DrawOverlay(Color color, const Texture* texture, int width, int height) = 0;
    virtual void EndFrame() = 0;
    // The pixels of the frame just drawn (row 0 at the bottom); false when there are none.
    virtual bool ReadPixels(Texture& out) = 0;
    // The camera views are drawn at this fraction of the window size (0.25..1) and stretched to it; the
    // UI and overlays stay at full size. Backends that keep no pixels ignore it.
    virtual void SetSceneScale(float scale) {
        m_sceneScale = scale < 0.25f ? 0.25f : (scale > 1.f ? 1.f : scale);
    }
    float sceneScale() const { return m_sceneScale; }
    // The window the frame is shown in (drawable pixels) and the game's rectangle in it (Letterbox). The
    // frame is drawn at the game's size, then presented into that rectangle with black bars around it;
    // captures hold the game's rectangle only. No window (0x0, the default): the frame is the window.
    void SetPresentArea(int windowWidth, int windowHeight, PixelRect game) {
        m_windowWidth = windowWidth;
        m_windowHeight = windowHeight;
        m_gameRect = game;
    }
    const RenderStats& stats() const { return m_stats; }

protected:
    RenderStats m_stats;
    float m_sceneScale = 1;
    int m_windowWidth = 0, m_windowHeight = 0;
    PixelRect m_gameRect;
};

} // namespace platform
