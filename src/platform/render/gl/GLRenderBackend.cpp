#include "platform/render/gl/GLRenderBackend.h"

#include <epoxy/gl.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/gl/GLShaders.h"

namespace platform {

namespace {

const std::string COLOR = "_Color", MAIN_TEX = "_MainTex", MAIN_ST = "_MainTex_ST", EMISSION = "_EmissionColor",
                  GLOSS = "_Glossiness", INDENTMAP = "_Indentmap", INDENT_COLOR = "_IndentColor",
                  INDENT_STRENGTH = "_IndentStrength", CULL = "_Cull", ADDITIVE = "_Additive",
                  FOG_COLOR = "_FogColor", FOG_DENSITY = "_FogDensity", ZWRITE = "_ZWrite";

constexpr int PURGE_AFTER_FRAMES = 300;

unsigned Compile(GLenum type, const std::string& src) {
    unsigned s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    int ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        glDeleteShader(s);
        throw std::runtime_error(std::string("shader compile failed: ") + log);
    }
    return s;
}

void SetVec4(int loc, Vector4 v) {
    if (loc >= 0) glUniform4f(loc, v.x, v.y, v.z, v.w);
}
void SetColor(int loc, Color c) { SetVec4(loc, c.ToVec4()); }

} // namespace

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
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, ustride, reinterpret_cast<void*>(offsetof(UIVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, ustride, reinterpret_cast<void*>(offsetof(UIVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, ustride, reinterpret_cast<void*>(offsetof(UIVertex, color)));
    glBindVertexArray(0);

    m_particleScratch.reserve(9 * 4 * 2048);
    ResetState();
}

GLRenderBackend::~GLRenderBackend() {
    for (auto& [k, m] : m_meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    }
    for (auto& [k, t] : m_textures) glDeleteTextures(1, &t.tex);
    for (Program* p : {&m_lit, &m_tube, &m_unlit, &m_particle, &m_ui, &m_overlay}) glDeleteProgram(p->id);
    glDeleteTextures(1, &m_white);
    glDeleteTextures(1, &m_clearTex);
    unsigned vaos[3] = {m_emptyVao, m_particleVao, m_uiVao};
    glDeleteVertexArrays(3, vaos);
    unsigned bufs[4] = {m_particleVbo, m_particleEbo, m_uiVbo, m_uiEbo};
    glDeleteBuffers(4, bufs);
}

GLRenderBackend::Program GLRenderBackend::Build(const char* vertex, const char* fragment, const char* defines) {
    const std::string head = std::string("#version 330 core\n") + defines;
    unsigned vs = Compile(GL_VERTEX_SHADER, head + vertex);
    unsigned fs = Compile(GL_FRAGMENT_SHADER, head + fragment);
    Program p;
    p.id = glCreateProgram();
    glAttachShader(p.id, vs);
    glAttachShader(p.id, fs);
    glLinkProgram(p.id);
    glDeleteShader(vs);
    glDeleteShader(fs);
    int ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
        throw std::runtime_error(std::string("shader link failed: ") + log);
    }
    auto loc = [&](const char* n) { return glGetUniformLocation(p.id, n); };
    p.model = loc("uModel");
    p.viewProj = loc("uViewProj");
    p.normalMat = loc("uNormalMat");
    p.color = loc("_Color");
    p.mainTex = loc("_MainTex");
    p.mainST = loc("_MainTex_ST");
    p.emission = loc("_EmissionColor");
    p.gloss = loc("_Glossiness");
    p.ambient = loc("uAmbient");
    p.lightCount = loc("uLightCount");
    p.lightDir = loc("uLightDir");
    p.lightColor = loc("uLightColor");
    p.cameraPos = loc("uCameraPos");
    p.fog = loc("uFog");
    p.indentmap = loc("_Indentmap");
    p.indentColor = loc("_IndentColor");
    p.indentStrength = loc("_IndentStrength");
    p.hasTexture = loc("uHasTexture");
    p.screen = loc("uScreen");
    glUseProgram(p.id);
    if (p.mainTex >= 0) glUniform1i(p.mainTex, 0);
    if (p.indentmap >= 0) glUniform1i(p.indentmap, 1);
    glUseProgram(0);
    return p;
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

void GLRenderBackend::Purge() {
    for (auto it = m_meshes.begin(); it != m_meshes.end();) {
        if (m_frame - it->second.lastUsed > PURGE_AFTER_FRAMES) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ebo);
            it = m_meshes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (m_frame - it->second.lastUsed > PURGE_AFTER_FRAMES) {
            glDeleteTextures(1, &it->second.tex);
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

const GLRenderBackend::GpuMesh& GLRenderBackend::MeshFor(const Mesh& mesh) {
    GpuMesh& g = m_meshes[&mesh];
    g.lastUsed = m_frame;
    if (g.vao && g.id == mesh.id() && g.version == mesh.version()) return g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ebo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
        const int stride = 12 * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
    } else {
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    }
    const size_t n = mesh.vertices.size();
    m_uploadScratch.resize(n * 12);
    for (size_t i = 0; i < n; ++i) {
        float* v = &m_uploadScratch[i * 12];
        Vector3 p = mesh.vertices[i];
        Vector3 nn = i < mesh.normals.size() ? mesh.normals[i] : Vector3(0, 0, -1);
        Vector2 uv = i < mesh.uv.size() ? mesh.uv[i] : Vector2(0);
        Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::White();
        const float src[12] = {p.x, p.y, p.z, nn.x, nn.y, nn.z, uv.x, uv.y, c.r, c.g, c.b, c.a};
        std::memcpy(v, src, sizeof src);
    }
    // Indices past the vertex array would read out of bounds on the GPU: drop such triangles.
    std::vector<uint32_t> checked;
    const std::vector<uint32_t>* indices = &mesh.triangles;
    bool bad = false;
    for (uint32_t i : mesh.triangles)
        if (i >= n) bad = true;
    if (bad || mesh.triangles.size() % 3) {
        for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3)
            if (mesh.triangles[t] < n && mesh.triangles[t + 1] < n && mesh.triangles[t + 2] < n)
                checked.insert(checked.end(), mesh.triangles.begin() + static_cast<long>(t),
                               mesh.triangles.begin() + static_cast<long>(t) + 3);
        indices = &checked;
        Log::Warning(Str("Mesh '", mesh.name, "' has triangles outside its vertex array; they are skipped"));
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_uploadScratch.size() * sizeof(float)),
                 m_uploadScratch.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices->size() * sizeof(uint32_t)),
                 indices->data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    g.indexCount = static_cast<int>(indices->size());
    g.id = mesh.id();
    g.version = mesh.version();
    return g;
}

unsigned GLRenderBackend::TextureFor(const Texture* texture, unsigned fallback) {
    if (!texture) return fallback;
    GpuTexture& g = m_textures[texture];
    g.lastUsed = m_frame;
    auto* tex = const_cast<Texture*>(texture); // the renderer consumes the dirty rectangle
    const bool fresh = !g.tex || g.id != texture->id() || g.width != texture->width() ||
                       g.height != texture->height();
    if (!fresh && g.version == texture->version() && g.filter == texture->filterMode &&
        g.wrap == texture->wrapMode)
        return g.tex;
    if (!g.tex) glGenTextures(1, &g.tex);
    glBindTexture(GL_TEXTURE_2D, g.tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (fresh) {
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, texture->data());
        m_stats.uploadedTexels += texture->width() * texture->height();
        ++m_stats.textureUploads;
    } else if (g.version != texture->version()) {
        const int* r = texture->dirtyRect();
        int x = r[0], y = r[1], w = r[2], h = r[3];
        if (w <= 0 || h <= 0) { // changed, but the rectangle was cleared by someone: send it all
            x = y = 0;
            w = texture->width();
            h = texture->height();
        }
        glPixelStorei(GL_UNPACK_ROW_LENGTH, texture->width());
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE,
                        texture->data() + (static_cast<size_t>(y) * texture->width() + x) * 4);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        m_stats.uploadedTexels += w * h;
        ++m_stats.textureUploads;
    }
    const GLint filter = texture->filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    const GLint wrap = texture->wrapMode == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    const bool mips = texture->filterMode == FilterMode::Trilinear;
    if (mips) glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mips ? GL_LINEAR_MIPMAP_LINEAR : filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    tex->ClearDirty();
    g.id = texture->id();
    g.version = texture->version();
    g.width = texture->width();
    g.height = texture->height();
    g.filter = texture->filterMode;
    g.wrap = texture->wrapMode;
    return g.tex;
}

void GLRenderBackend::DrawView(const RenderView& view) {
    // Changed textures (the trail maps are stamped every frame) go up before anything of this view is
    // drawn: an upload into a texture that queued drawing uses makes a software rasteriser finish that
    // drawing first, splitting the frame in two.
    for (const auto& [items, count] : {std::pair{view.opaque, view.opaqueCount},
                                       std::pair{view.transparent, view.transparentCount}})
        for (size_t i = 0; i < count; ++i) {
            const Material& mat = *items[i].material;
            TextureFor(mat.GetTexture(MAIN_TEX).get(), m_white);
            if (mat.shader == Shaders::Tube) TextureFor(mat.GetTexture(INDENTMAP).get(), m_clearTex);
        }
    glViewport(0, 0, m_width, m_height);
    if (view.clearFlags == CameraClearFlags::SolidColor) {
        glClearColor(view.clearColor.r, view.clearColor.g, view.clearColor.b, view.clearColor.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (view.clearFlags == CameraClearFlags::Depth) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW); // left-handed meshes: clockwise seen from the front
    glCullFace(GL_BACK);

    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    DrawItems(view, view.opaque, view.opaqueCount, false);

    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    DrawItems(view, view.transparent, view.transparentCount, true);
    DrawParticles(view);
    ResetState();
}

void GLRenderBackend::DrawItems(const RenderView& view, const DrawItem* items, size_t count, bool transparent) {
    const Program* current = nullptr;
    const Material* lastMat = nullptr;
    for (size_t i = 0; i < count; ++i) {
        const DrawItem& it = items[i];
        const Material& mat = *it.material;
        const Program* prog = &m_lit;
        if (mat.shader == Shaders::Unlit || mat.shader == Shaders::Particle || mat.shader == Shaders::UI)
            prog = &m_unlit;
        else if (mat.shader == Shaders::Tube)
            prog = &m_tube;
        if (prog != current) {
            current = prog;
            lastMat = nullptr;
            glUseProgram(prog->id);
            if (prog->viewProj >= 0) glUniformMatrix4fv(prog->viewProj, 1, GL_FALSE, &view.viewProjection[0][0]);
            if (prog->ambient >= 0) glUniform3f(prog->ambient, view.ambient.r, view.ambient.g, view.ambient.b);
            if (prog->lightCount >= 0) glUniform1i(prog->lightCount, view.lightCount);
            if (prog->lightDir >= 0) glUniform3fv(prog->lightDir, view.lightCount, &view.lightDirections[0].x);
            if (prog->lightColor >= 0) {
                float colors[MAX_DIRECTIONAL_LIGHTS * 3];
                for (int l = 0; l < view.lightCount; ++l) {
                    colors[l * 3] = view.lightColors[l].r;
                    colors[l * 3 + 1] = view.lightColors[l].g;
                    colors[l * 3 + 2] = view.lightColors[l].b;
                }
                glUniform3fv(prog->lightColor, view.lightCount, colors);
            }
            if (prog->cameraPos >= 0) glUniform3f(prog->cameraPos, view.position.x, view.position.y, view.position.z);
        }
        if (&mat != lastMat) {
            lastMat = &mat;
            SetColor(prog->color, mat.GetColor(COLOR));
            SetVec4(prog->mainST, mat.HasProperty(MAIN_ST) ? mat.GetVector(MAIN_ST) : Vector4(1, 1, 0, 0));
            SetVec4(prog->emission, mat.GetVector(EMISSION));
            if (prog->gloss >= 0) glUniform1f(prog->gloss, mat.GetFloat(GLOSS, 0));
            if (prog->fog >= 0) {
                if (mat.HasProperty(FOG_DENSITY)) {
                    Color fc = mat.GetColor(FOG_COLOR);
                    glUniform4f(prog->fog, fc.r, fc.g, fc.b, mat.GetFloat(FOG_DENSITY, 0));
                } else {
                    glUniform4f(prog->fog, view.fogColor.r, view.fogColor.g, view.fogColor.b, view.fogDensity);
                }
            }
            if (prog->indentStrength >= 0) glUniform1f(prog->indentStrength, mat.GetFloat(INDENT_STRENGTH, 0.6f));
            if (prog->indentColor >= 0)
                SetColor(prog->indentColor,
                         mat.HasProperty(INDENT_COLOR) ? mat.GetColor(INDENT_COLOR) : Color(0.05f, 0.04f, 0.08f, 1));
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, TextureFor(mat.GetTexture(MAIN_TEX).get(), m_white));
            if (prog->indentmap >= 0) {
                glActiveTexture(GL_TEXTURE1);
                glBindTexture(GL_TEXTURE_2D, TextureFor(mat.GetTexture(INDENTMAP).get(), m_clearTex));
                glActiveTexture(GL_TEXTURE0);
            }
            if (mat.GetFloat(CULL, 2) > 0)
                glEnable(GL_CULL_FACE);
            else
                glDisable(GL_CULL_FACE);
            if (transparent) {
                glDepthMask(mat.GetFloat(ZWRITE, 0) > 0 ? GL_TRUE : GL_FALSE);
                if (mat.GetFloat(ADDITIVE, 0) > 0)
                    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
                else
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            }
        }
        const GpuMesh& gm = MeshFor(*it.mesh);
        if (gm.indexCount == 0) continue;
        if (prog->model >= 0) glUniformMatrix4fv(prog->model, 1, GL_FALSE, &it.model[0][0]);
        if (prog->normalMat >= 0) {
            glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(it.model)));
            glUniformMatrix3fv(prog->normalMat, 1, GL_FALSE, &nm[0][0]);
        }
        glBindVertexArray(gm.vao);
        glDrawElements(GL_TRIANGLES, gm.indexCount, GL_UNSIGNED_INT, nullptr);
        ++m_stats.drawCalls;
        m_stats.triangles += gm.indexCount / 3;
    }
    glBindVertexArray(0);
}

void GLRenderBackend::DrawParticles(const RenderView& view) {
    if (view.particleCount == 0) return;
    glUseProgram(m_particle.id);
    glUniformMatrix4fv(m_particle.viewProj, 1, GL_FALSE, &view.viewProjection[0][0]);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glBindVertexArray(m_particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_particleVbo);
    for (size_t b = 0; b < view.particleCount; ++b) {
        const ParticleBatch& batch = view.particles[b];
        const ParticleSystem& ps = *batch.system;
        const int n = ps.particleCount();
        if (n == 0) continue;
        // Quads facing the camera, built on the CPU into storage that only ever grows.
        const size_t floats = static_cast<size_t>(n) * 4 * 9;
        if (m_particleScratch.size() < floats) m_particleScratch.resize(floats);
        const Particle* parts = ps.particles();
        float* out = m_particleScratch.data();
        const bool local = batch.toWorld != Matrix4(1);
        const float scale = local ? glm::length(Vector3(batch.toWorld[0])) : 1.f;
        for (int i = 0; i < n; ++i) {
            const Particle& p = parts[i];
            Vector3 c = local ? Vector3(batch.toWorld * Vector4(p.position, 1)) : p.position;
            float half = p.size * 0.5f * scale;
            float rad = p.rotation * Mathf::Deg2Rad;
            float cs = std::cos(rad) * half, sn = std::sin(rad) * half;
            Vector3 r = view.right * cs + view.up * sn;
            Vector3 u = view.up * cs - view.right * sn;
            const Vector3 corners[4] = {c - r - u, c - r + u, c + r + u, c + r - u};
            const float uvs[8] = {0, 0, 0, 1, 1, 1, 1, 0};
            for (int k = 0; k < 4; ++k) {
                const float v[9] = {corners[k].x, corners[k].y, corners[k].z, uvs[k * 2], uvs[k * 2 + 1],
                                    p.color.r, p.color.g, p.color.b, p.color.a};
                std::memcpy(out, v, sizeof v);
                out += 9;
            }
        }
        const size_t bytes = floats * sizeof(float);
        if (bytes > m_particleVboBytes) {
            m_particleVboBytes = bytes * 2;
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_particleVboBytes), nullptr, GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), m_particleScratch.data());
        if (static_cast<size_t>(n) > m_particleQuads) {
            m_particleQuads = static_cast<size_t>(n) * 2;
            std::vector<uint32_t> idx(m_particleQuads * 6);
            for (size_t q = 0; q < m_particleQuads; ++q) {
                auto base = static_cast<uint32_t>(q * 4);
                const uint32_t quad[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
                std::memcpy(&idx[q * 6], quad, sizeof quad);
            }
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)),
                         idx.data(), GL_STATIC_DRAW);
        }
        const Material& mat = *batch.material;
        const Texture* tex = mat.GetTexture(MAIN_TEX).get();
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, TextureFor(tex, m_white));
        glUniform1i(m_particle.hasTexture, tex ? 1 : 0);
        SetColor(m_particle.color, mat.GetColor(COLOR));
        if (mat.GetFloat(ADDITIVE, 0) > 0)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDrawElements(GL_TRIANGLES, n * 6, GL_UNSIGNED_INT, nullptr);
        ++m_stats.drawCalls;
        m_stats.particles += n;
    }
    glBindVertexArray(0);
}

void GLRenderBackend::DrawUI(const UIDrawList& list, int width, int height) {
    if (list.commands.empty() || list.vertices.empty()) return;
    glViewport(0, 0, m_width, m_height);
    glUseProgram(m_ui.id);
    glUniform2f(m_ui.screen, static_cast<float>(std::max(width, 1)), static_cast<float>(std::max(height, 1)));
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(m_uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_uiVbo);
    const size_t vbytes = list.vertices.size() * sizeof(UIVertex);
    const size_t ibytes = list.indices.size() * sizeof(uint32_t);
    if (vbytes > m_uiVboBytes) {
        m_uiVboBytes = vbytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_uiVboBytes), nullptr, GL_STREAM_DRAW);
    }
    if (ibytes > m_uiEboBytes) {
        m_uiEboBytes = ibytes * 2;
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_uiEboBytes), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), list.vertices.data());
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), list.indices.data());
    glActiveTexture(GL_TEXTURE0);
    const size_t indexCount = list.indices.size();
    for (const UIDrawCommand& cmd : list.commands) {
        if (cmd.indexCount == 0 || static_cast<size_t>(cmd.firstIndex) + cmd.indexCount > indexCount) continue;
        if (cmd.clip[2] > 0) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(cmd.clip[0], cmd.clip[1], cmd.clip[2], std::max(cmd.clip[3], 0));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, TextureFor(cmd.texture, m_white));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(cmd.firstIndex) * sizeof(uint32_t)));
        ++m_stats.drawCalls;
    }
    ResetState();
}

void GLRenderBackend::DrawOverlay(Color color, const Texture* texture, int, int) {
    glViewport(0, 0, m_width, m_height);
    glUseProgram(m_overlay.id);
    SetColor(m_overlay.color, color);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, TextureFor(texture, m_white));
    glBindVertexArray(m_emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++m_stats.drawCalls;
    ResetState();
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
    for (size_t i = 0; i < n; ++i) p[i * 4 + 3] = 255;
    out.MarkDirty();
    return glGetError() == GL_NO_ERROR;
}

} // namespace platform
