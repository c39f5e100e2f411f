// OpenGL 3.3 core backend (through libepoxy), or WebGL2 in the browser (GLApi.h). Needs a current context when made and while used.
// Meshes and textures are uploaded on first use and again when their version changes (textures: only
// the dirty rectangle); entries unused for a while are freed. Every pass leaves the GL state as it found it.
#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/render/RenderBackend.h"

namespace platform {

class GLRenderBackend final : public RenderBackend {
public:
    // Throws std::runtime_error when the context is older than 3.3 or a shader fails to build. Destroy it
    // while the context is still current.
    GLRenderBackend();
    ~GLRenderBackend() override;

    const char* name() const override { return "gl"; }
    void BeginFrame(int width, int height) override;
    void DrawView(const RenderView& view) override;
    void DrawUI(const UIDrawList& list, int width, int height) override;
    void DrawOverlay(Color color, const Texture* texture, int width, int height) override;
    void EndFrame() override;
    bool ReadPixels(Texture& out) override;
    // The window as the player sees it, bars included (read after EndFrame, before the swap).
    bool ReadWindowPixels(Texture& out);

    size_t cachedMeshes() const { return m_meshes.size(); }
    size_t cachedTextures() const { return m_textures.size(); }

private:
    struct Program {
        unsigned id = 0;
        int viewProj = -1, color = -1, mainTex = -1, mainST = -1, emission = -1,
            gloss = -1, ambient = -1, lightCount = -1, lightDir = -1, lightColor = -1, cameraPos = -1, fog = -1,
            indentmap = -1, indentColor = -1, indentStrength = -1, hasTexture = -1, screen = -1;
    };
    struct GpuMesh {
        uint64_t id = 0;
        uint32_t version = 0;
        unsigned vao = 0, vbo = 0, ebo = 0;
        int indexCount = 0;
        int lastUsed = 0;
    };
    struct GpuTexture {
        uint64_t id = 0;
        uint32_t version = 0;
        unsigned tex = 0;
        int width = 0, height = 0;
        FilterMode filter = FilterMode::Bilinear;
        WrapMode wrap = WrapMode::Repeat;
        int lastUsed = 0;
    };

    Program Build(const char* vertex, const char* fragment, const char* defines);
    const GpuMesh& MeshFor(const Mesh& mesh);
    unsigned TextureFor(const Texture* texture, unsigned fallback);
    // Draws runs of items that share mesh and material as one instanced draw; `firstInstance` is the
    // first item's place in this view's instance buffer.
    void DrawItems(const RenderView& view, const DrawItem* items, size_t count, bool transparent,
                   size_t firstInstance);
    // A buffer holding `bytes` of `data` that no drawing queued this frame uses yet, bound to `target`
    // (an element buffer goes into the bound vertex array). Writing into a buffer queued drawing reads
    // would make a software rasteriser finish that drawing first, splitting the frame.
    unsigned Stream(unsigned target, const void* data, size_t bytes);
    void DrawParticles(const RenderView& view);
    void ResetState();
    void Purge();
    // Scaled scene: the views go into an offscreen target, stretched onto the window before the UI.
    void PrepareSceneTarget();
    void ResolveScene();
    // Letterboxed window: the frame is drawn into a target of the game's size, shown in the window's game
    // rectangle with black bars by Present. A window of the game's size is drawn into directly.
    void PrepareGameTarget();
    void Present();

    Program m_lit, m_glossy, m_tube, m_unlit, m_particle, m_ui, m_overlay;
    unsigned m_white = 0, m_clearTex = 0;
    unsigned m_emptyVao = 0;
    unsigned m_particleVao = 0, m_particleEbo = 0;
    size_t m_particleQuads = 0;
    unsigned m_uiVao = 0;
    struct StreamBuffer {
        unsigned id = 0;
        size_t bytes = 0;
    };
    // Handed out in order each frame, from the first again next frame; one pool per target, since WebGL
    // refuses a buffer that was an element buffer as a vertex buffer and the other way round.
    std::vector<StreamBuffer> m_streams[2];
    size_t m_streamsUsed[2] = {0, 0};
    unsigned m_instances = 0;          // this view's model and normal matrices, one set per item
    std::vector<float> m_instanceData; // only ever grows
    std::vector<float> m_uploadScratch;
    std::vector<uint8_t> m_rowScratch;
    std::unordered_map<const Mesh*, GpuMesh> m_meshes;
    std::unordered_map<const Texture*, GpuTexture> m_textures;
    int m_width = 1, m_height = 1;
    int m_sceneWidth = 1, m_sceneHeight = 1; // the views' size this frame
    unsigned m_sceneFbo = 0, m_sceneColor = 0, m_sceneDepth = 0;
    int m_targetWidth = 0, m_targetHeight = 0; // size the offscreen target was made at
    bool m_sceneOffscreen = false;              // this frame's views are in the target, not yet shown

    unsigned m_gameFbo = 0, m_gameColor = 0, m_gameDepth = 0;
    int m_gameTargetWidth = 0, m_gameTargetHeight = 0; // size the game target was made at
    unsigned m_outputFbo = 0;        // where this frame's views resolve and the UI draws: 0 or m_gameFbo
    bool m_gameTargetFailed = false; // no game target here: frames go straight into the window
    int m_frame = 0;
};

} // namespace platform
