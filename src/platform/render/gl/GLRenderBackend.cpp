/*
 * Sets up the shared GL objects and carries a frame from its targets to the window. BeginFrame
 * picks the output (the window, or an offscreen game target when letterboxed) and, when the scene
 * is scaled down, a smaller scene target for the views. ResolveScene stretches that scene onto the
 * output once per frame, before anything is drawn or read at full size, and EndFrame then presents
 * the output inside its bars. Stream lends the passes upload buffers that BeginFrame makes
 * available again, and ResetState gives them a common starting state.
 */
#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/gl/GLRenderBackend_internal.h"
#include "platform/render/gl/GLShaders.h"

namespace platform {

using namespace gl_detail;

GLRenderBackend::GLRenderBackend() {
    const int version = gl_api::ContextVersion();
    // Versions are compared as major * 10 + minor: a desktop context of 3.2 gives 32, below the 33
    // needed. The check comes first so that an old context is reported as such and not as a shader
    // error.
    if (version < gl_api::MAJOR * 10 + gl_api::MINOR)
        throw std::runtime_error(std::string(gl_api::NAME) + " is needed, the context offers " +
                                 std::to_string(version / 10) + "." + std::to_string(version % 10));
    m_lit = Build(glsl::MeshVertex, glsl::LitFragment, "");
    m_glossy = Build(glsl::MeshVertex, glsl::LitFragment, "#define GLOSSY 1\n");
    m_tube = Build(glsl::MeshVertex, glsl::LitFragment, "#define TUBE 1\n");
    m_unlit = Build(glsl::MeshVertex, glsl::UnlitFragment, "#define UNLIT 1\n");
    m_particle = Build(glsl::ParticleVertex, glsl::ParticleFragment, "");
    m_ui = Build(glsl::UIVertex, glsl::UIFragment, "");
    m_overlay = Build(glsl::OverlayVertex, glsl::OverlayFragment, "");

    auto solid = [](const uint8_t px[4]) {
        unsigned t = 0;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        return t;
    };
    // White is bound where a main, particle, UI or overlay texture is missing, transparent black
    // where an indent map is.
    const uint8_t white[4] = {255, 255, 255, 255}, clear[4] = {0, 0, 0, 0};
    m_white = solid(white);
    m_clearTex = solid(clear);

    glGenVertexArrays(1, &m_emptyVao);

    // Their vertex buffers come from the stream each pass: the pointers are set where they are filled.
    glGenVertexArrays(1, &m_particleVao);
    glGenBuffers(1, &m_particleEbo);
    glBindVertexArray(m_particleVao);
    // The binding is recorded in the bound vertex array, so binding m_particleVao later is enough
    // to bring its indices along. The UI's array gets its element buffer from Stream on each draw
    // instead.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_particleEbo);
    // Enabled attributes are stored in the vertex array too, so the pass only has to set the
    // pointers. The numbers must match those DrawParticles uses.
    for (unsigned a : {0u, 2u, 3u})
        glEnableVertexAttribArray(a);
    glGenVertexArrays(1, &m_uiVao);
    glBindVertexArray(m_uiVao);
    for (unsigned a : {0u, 1u, 2u})
        glEnableVertexAttribArray(a);
    glBindVertexArray(0);

    ResetState();
}

GLRenderBackend::~GLRenderBackend() {
    for (auto& [k, m] : m_meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    }
    for (auto& [k, t] : m_textures)
        glDeleteTextures(1, &t.tex);
    for (Program* p : {&m_lit, &m_glossy, &m_tube, &m_unlit, &m_particle, &m_ui, &m_overlay})
        glDeleteProgram(p->id);
    glDeleteTextures(1, &m_white);
    glDeleteTextures(1, &m_clearTex);
    unsigned vaos[3] = {m_emptyVao, m_particleVao, m_uiVao};
    glDeleteVertexArrays(3, vaos);
    glDeleteBuffers(1, &m_particleEbo);
    // m_instances is not deleted separately, as it only names one of these buffers.
    for (const auto& pool : m_streams)
        for (const StreamBuffer& b : pool)
            glDeleteBuffers(1, &b.id);
    if (m_sceneFbo) {
        glDeleteFramebuffers(1, &m_sceneFbo);
        glDeleteTextures(1, &m_sceneColor);
        glDeleteRenderbuffers(1, &m_sceneDepth);
    }
    if (m_gameFbo) {
        glDeleteFramebuffers(1, &m_gameFbo);
        unsigned rbs[2] = {m_gameColor, m_gameDepth};
        glDeleteRenderbuffers(2, rbs);
    }
}

// The baseline every pass starts from and returns to.
void GLRenderBackend::ResetState() {
    glDisable(GL_DEPTH_TEST);
    // glClear obeys the depth mask, so the next depth clear needs it back on after a transparent
    // or particle pass turned it off.
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Unit 1 is cleared first so that unit 0 is the active one at the end, as the code binding
    // textures expects.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glUseProgram(0);
}

// The frame before was presented, which waits for its drawing: every stream buffer is free again.
unsigned GLRenderBackend::Stream(unsigned target, const void* data, size_t bytes) {
    const size_t kind = target == GL_ELEMENT_ARRAY_BUFFER ? 1 : 0;
    std::vector<StreamBuffer>& pool = m_streams[kind];
    // All buffers of this kind are in use this frame, so the pool grows by one. A frame making
    // three vertex uploads settles at three buffers and uses them again in the same order.
    if (m_streamsUsed[kind] == pool.size()) {
        StreamBuffer b;
        glGenBuffers(1, &b.id);
        pool.push_back(b);
    }
    // Taken only after the push_back, which can move the pool's elements.
    StreamBuffer& b = pool[m_streamsUsed[kind]++];
    glBindBuffer(target, b.id);
    if (bytes > b.bytes) {
        // Room is doubled with a floor of 4096 so that slowly growing data does not reallocate
        // each frame: 1000 bytes get 4096, 3000 get 6000. Callers must keep their own byte count,
        // as the buffer is usually larger than the data.
        b.bytes = std::max<size_t>(bytes * 2, 4096);
        glBufferData(target, static_cast<GLsizeiptr>(b.bytes), nullptr, GL_STREAM_DRAW);
    }
    if (bytes > 0) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
    return b.id;
}

// The order matters: ResetState comes before the clear, which obeys masks and scissor, and the
// game target before the scene target, which either leaves that output bound or binds its own. The
// clear then reaches whichever one the views will draw into.
void GLRenderBackend::BeginFrame(int width, int height) {
    m_stats = {};
    // Rewinds both pools without freeing them; ids handed out last frame may be overwritten from
    // here on.
    m_streamsUsed[0] = m_streamsUsed[1] = 0;
    // A window with no area still gets a 1 by 1 frame, so no target is made with a zero size.
    m_width = std::max(width, 1);
    m_height = std::max(height, 1);
    ++m_frame;
    ResetState();
    PrepareGameTarget();
    PrepareSceneTarget();
    glViewport(0, 0, m_sceneWidth, m_sceneHeight);
    // A frame with no camera still starts from black, not from last frame's pixels.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GLRenderBackend::PrepareGameTarget() {
    m_outputFbo = 0;
    // An unknown window size counts as not letterboxed, and so does an earlier failure, so a
    // target that cannot be made is not tried and warned about on each frame.
    const bool letterboxed = m_windowWidth > 0 && m_windowHeight > 0 && !m_gameTargetFailed &&
                             (m_width != m_windowWidth || m_height != m_windowHeight);
    if (!letterboxed) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    if (!m_gameFbo) {
        glGenFramebuffers(1, &m_gameFbo);
        glGenRenderbuffers(1, &m_gameColor);
        glGenRenderbuffers(1, &m_gameDepth);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_gameFbo);
    // Storage is remade only when the game's size changes, and completeness is checked only then.
    if (m_gameTargetWidth != m_width || m_gameTargetHeight != m_height) {
        glBindRenderbuffer(GL_RENDERBUFFER, m_gameColor);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, m_width, m_height);
        glBindRenderbuffer(GL_RENDERBUFFER, m_gameDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, m_width, m_height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_gameColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_gameDepth);
        m_gameTargetWidth = m_width;
        m_gameTargetHeight = m_height;
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            // No offscreen target here: draw into the window's corner, without bars.
            Log::Warning("Offscreen game target unavailable; drawing into the window without bars");
            m_gameTargetFailed = true;
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            return;
        }
    }
    // Set only once the target is known to be usable; until then the output stays the window.
    m_outputFbo = m_gameFbo;
}

void GLRenderBackend::Present() {
    // With the window as output the frame is already in place and there is nothing to copy.
    if (!m_outputFbo) return;
    PixelRect to = m_gameRect;
    // Without a usable rectangle the frame is stretched over the whole window, and the four bars
    // below come out empty.
    if (to.width <= 0 || to.height <= 0) to = {0, 0, m_windowWidth, m_windowHeight};
    // The bars black (only they: the frame covers the rest), then the frame into its rectangle.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glEnable(GL_SCISSOR_TEST);
    const int right = to.x + to.width, top = to.y + to.height;
    // The side bars take the full height and the other two only the width between them, so none
    // overlap. In a 1920 by 1080 window with a game rectangle of 1440 by 1080 at x 240, the sides
    // are 240 wide from 0 and from 1680, and the other two have no height and are skipped.
    const PixelRect bars[4] = {{0, 0, to.x, m_windowHeight},
                               {right, 0, m_windowWidth - right, m_windowHeight},
                               {to.x, 0, to.width, to.y},
                               {to.x, top, to.width, m_windowHeight - top}};
    for (const PixelRect& bar : bars) {
        if (bar.width <= 0 || bar.height <= 0) continue;
        glScissor(bar.x, bar.y, bar.width, bar.height);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // The scissor would cut the blit as well, leaving only the part inside the last bar.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_outputFbo);
    // At equal size the pixels are copied exactly; filtering is used only when the sizes differ.
    const bool oneToOne = to.width == m_width && to.height == m_height;
    glBlitFramebuffer(0, 0, m_width, m_height, to.x, to.y, to.x + to.width, to.y + to.height,
                      GL_COLOR_BUFFER_BIT, oneToOne ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GLRenderBackend::PrepareSceneTarget() {
    // The added 0.5 rounds to the nearest pixel: 1281 at scale 0.5 is 640.5 and becomes 641. A
    // very small scale still leaves one pixel.
    m_sceneWidth = std::max(1, static_cast<int>(static_cast<float>(m_width) * m_sceneScale + 0.5f));
    m_sceneHeight = std::max(1, static_cast<int>(static_cast<float>(m_height) * m_sceneScale + 0.5f));
    m_sceneOffscreen = m_sceneWidth < m_width || m_sceneHeight < m_height;
    // A scale of 1 or more draws straight into the output at the frame's size, so the scene is
    // never rendered larger than the frame. The framebuffer PrepareGameTarget bound stays bound.
    if (!m_sceneOffscreen) {
        m_sceneWidth = m_width;
        m_sceneHeight = m_height;
        return;
    }
    if (!m_sceneFbo) {
        glGenFramebuffers(1, &m_sceneFbo);
        glGenTextures(1, &m_sceneColor);
        glGenRenderbuffers(1, &m_sceneDepth);
    }
    // Left bound on return, so that BeginFrame's clear and the views land in it.
    glBindFramebuffer(GL_FRAMEBUFFER, m_sceneFbo);
    if (m_targetWidth != m_sceneWidth || m_targetHeight != m_sceneHeight) {
        glBindTexture(GL_TEXTURE_2D, m_sceneColor);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, m_sceneWidth, m_sceneHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindRenderbuffer(GL_RENDERBUFFER, m_sceneDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, m_sceneWidth, m_sceneHeight);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_sceneColor, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_sceneDepth);
        m_targetWidth = m_sceneWidth;
        m_targetHeight = m_sceneHeight;
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            // No offscreen target here: draw the views at full size instead.
            Log::Warning("Offscreen scene target unavailable; drawing at full size");
            glBindFramebuffer(GL_FRAMEBUFFER, m_outputFbo);
            // With the scale at 1 the following frames take the early return above instead of
            // trying this target again.
            m_sceneScale = 1;
            m_sceneOffscreen = false;
            m_sceneWidth = m_width;
            m_sceneHeight = m_height;
        }
    }
}

void GLRenderBackend::ResolveScene() {
    if (!m_sceneOffscreen) return;
    // Cleared before the copy, so that of all the callers in a frame only the first one copies.
    // Without this a later call would paint the bare scene over the UI.
    m_sceneOffscreen = false;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_sceneFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_outputFbo);
    // Only colour is copied, so what is drawn after this cannot be depth-tested against the views.
    glBlitFramebuffer(0, 0, m_sceneWidth, m_sceneHeight, 0, 0, m_width, m_height, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, m_outputFbo);
}

void GLRenderBackend::EndFrame() {
    // A frame with neither UI nor overlay has not been resolved yet, and Present copies from the
    // output only.
    ResolveScene();
    ResetState();
    Present();
    // Unused cache entries are looked for once every PURGE_AFTER_FRAMES frames, not on each one.
    if (m_frame % PURGE_AFTER_FRAMES == 0) Purge();
}

// Captures the game's picture at the frame's size, resolving a scaled scene first so that it can
// be called in the middle of a frame. Returns false if GL reports an error during the read.
bool GLRenderBackend::ReadPixels(Texture& out) {
    ResolveScene();
    if (out.width() != m_width || out.height() != m_height) out.Resize(m_width, m_height);
    // Older errors are drained so that the result below speaks only for this read.
    // ReadWindowPixels does the same.
    while (glGetError() != GL_NO_ERROR) {
    }
    // The game's frame without the bars: the game target when letterboxed, else the window.
    GLint readBound = 0;
    // The read binding is put back afterwards, so a capture between passes does not change what
    // later code reads from.
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBound);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_outputFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readBound));
    // The window's alpha channel is meaningless; captures are opaque.
    uint8_t* p = out.data();
    const size_t n = static_cast<size_t>(m_width) * static_cast<size_t>(m_height);
    for (size_t i = 0; i < n; ++i)
        p[i * 4 + 3] = 255;
    // The pixels changed outside GL, so a copy of this texture already uploaded is out of date.
    out.MarkDirty();
    return glGetError() == GL_NO_ERROR;
}

// Unlike ReadPixels this reads framebuffer 0, does not resolve the scene and keeps the alpha as
// read, so in a letterboxed frame it shows the picture only once Present has copied it.
bool GLRenderBackend::ReadWindowPixels(Texture& out) {
    // Each side falls back on the frame's size when the window's is not known.
    const int w = m_windowWidth > 0 ? m_windowWidth : m_width,
              h = m_windowHeight > 0 ? m_windowHeight : m_height;
    if (out.width() != w || out.height() != h) out.Resize(w, h);
    while (glGetError() != GL_NO_ERROR) {
    }
    GLint readBound = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBound);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readBound));
    out.MarkDirty();
    return glGetError() == GL_NO_ERROR;
}

} // namespace platform
