#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/render/gl/GLRenderBackend_internal.h"
#include "platform/render/gl/GLShaders.h"

namespace platform {

using namespace gl_detail;

GLRenderBackend::GLRenderBackend() {
    if (epoxy_gl_version() < 33)
        throw std::runtime_error("OpenGL 3.3 is needed, the context offers " +
                                 std::to_string(epoxy_gl_version() / 10) + "." +
                                 std::to_string(epoxy_gl_version() % 10));
    m_lit = Build(glsl::MeshVertex, glsl::LitFragment, "");
    m_tube = Build(glsl::MeshVertex, glsl::LitFragment, "#define TUBE 1\n");
    m_unlit = Build(glsl::MeshVertex, glsl::UnlitFragment, "");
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
    const uint8_t white[4] = {255, 255, 255, 255}, clear[4] = {0, 0, 0, 0};
    m_white = solid(white);
    m_clearTex = solid(clear);

    glGenVertexArrays(1, &m_emptyVao);

    glGenVertexArrays(1, &m_particleVao);
    glGenBuffers(1, &m_particleVbo);
    glGenBuffers(1, &m_particleEbo);
    glBindVertexArray(m_particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_particleVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_particleEbo);
    const int pstride = 9 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, pstride, nullptr);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, pstride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, pstride, reinterpret_cast<void*>(5 * sizeof(float)));

    glGenVertexArrays(1, &m_uiVao);
    glGenBuffers(1, &m_uiVbo);
    glGenBuffers(1, &m_uiEbo);
    glBindVertexArray(m_uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_uiVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_uiEbo);
    const int ustride = sizeof(UIVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, ustride,
                          reinterpret_cast<void*>(offsetof(UIVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, ustride, reinterpret_cast<void*>(offsetof(UIVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, ustride,
                          reinterpret_cast<void*>(offsetof(UIVertex, color)));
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
    for (Program* p : {&m_lit, &m_tube, &m_unlit, &m_particle, &m_ui, &m_overlay})
        glDeleteProgram(p->id);
    glDeleteTextures(1, &m_white);
    glDeleteTextures(1, &m_clearTex);
    unsigned vaos[3] = {m_emptyVao, m_particleVao, m_uiVao};
    glDeleteVertexArrays(3, vaos);
    unsigned bufs[4] = {m_particleVbo, m_particleEbo, m_uiVbo, m_uiEbo};
    glDeleteBuffers(4, bufs);
}

// The baseline every pass starts from and returns to.
void GLRenderBackend::ResetState() {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glUseProgram(0);
}

void GLRenderBackend::BeginFrame(int width, int height) {
    m_stats = {};
    m_width = std::max(width, 1);
    m_height = std::max(height, 1);
    ++m_frame;
    ResetState();
    glViewport(0, 0, m_width, m_height);
    // A frame with no camera still starts from black, not from last frame's pixels.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GLRenderBackend::EndFrame() {
    ResetState();
    if (m_frame % PURGE_AFTER_FRAMES == 0) Purge();
}

bool GLRenderBackend::ReadPixels(Texture& out) {
    if (out.width() != m_width || out.height() != m_height) out.Resize(m_width, m_height);
    while (glGetError() != GL_NO_ERROR) {
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    // The window's alpha channel is meaningless; captures are opaque.
    uint8_t* p = out.data();
    const size_t n = static_cast<size_t>(m_width) * static_cast<size_t>(m_height);
    for (size_t i = 0; i < n; ++i)
        p[i * 4 + 3] = 255;
    out.MarkDirty();
    return glGetError() == GL_NO_ERROR;
}

} // namespace platform
