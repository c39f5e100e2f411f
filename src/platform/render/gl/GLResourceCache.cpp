// The GPU copies of meshes and textures: uploaded on first use and on change, freed when unused.
#include <cstring>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/gl/GLRenderBackend_internal.h"

namespace platform {

using namespace gl_detail;

// Frees an entry once more than 300 frames have passed since MeshFor or TextureFor last stamped
// it: one last used in frame 100 survives frame 400 and goes in 401. The map keys are never
// dereferenced here, so an entry can outlive its mesh or texture.
void GLRenderBackend::Purge() {
    for (auto it = m_meshes.begin(); it != m_meshes.end();) {
        if (m_frame - it->second.lastUsed > PURGE_AFTER_FRAMES) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ebo);
            // erase hands back the next entry; incrementing the erased iterator would be
            // undefined.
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

// Returns the GPU copy, uploading only when the id or version differs. The key is an address,
// which a new mesh may reuse after an old one dies, so the id must match too. Stamping lastUsed
// before the early return keeps cached meshes from being purged.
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
        // Twelve interleaved floats, 48 bytes: position at 0, normal at 3, UV at 6, colour at 8.
        // The packing loop below must keep this order.
        const int stride = 12 * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
        // The model and normal matrices, one per instance, from the view's instance buffer (DrawItems).
        for (unsigned a = INSTANCE_ATTRIB; a < INSTANCE_ATTRIB + 7; ++a) {
            glEnableVertexAttribArray(a);
            // Divisor 1 advances these attributes once per instance instead of once per vertex.
            glVertexAttribDivisor(a, 1);
        }
    } else {
        // The vertex array remembers its element buffer but not the GL_ARRAY_BUFFER binding, so
        // only the latter is bound again before uploading.
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    }
    const size_t n = mesh.vertices.size();
    m_uploadScratch.resize(n * 12);
    for (size_t i = 0; i < n; ++i) {
        float* v = &m_uploadScratch[i * 12];
        Vector3 p = mesh.vertices[i];
        // Optional arrays may be shorter than the positions; missing entries become a -Z normal,
        // zero UV and white.
        Vector3 nn = i < mesh.normals.size() ? mesh.normals[i] : Vector3(0, 0, -1);
        Vector2 uv = i < mesh.uv.size() ? mesh.uv[i] : Vector2(0);
        Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::White();
        const float src[12] = {p.x, p.y, p.z, nn.x, nn.y, nn.z, uv.x, uv.y, c.r, c.g, c.b, c.a};
        std::memcpy(v, src, sizeof src);
    }
    // Indices past the vertex array would read out of bounds on the GPU: drop such triangles.
    std::vector<uint32_t> checked;
    // Points at the mesh's own indices, so a valid mesh is uploaded without a copy.
    const std::vector<uint32_t>* indices = &mesh.triangles;
    bool bad = false;
    for (uint32_t i : mesh.triangles)
        if (i >= n) bad = true;
    if (bad || mesh.triangles.size() % 3) {
        // Whole triples only: with 7 indices t takes 0 and 3, and the seventh is dropped.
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
    // Unbinding keeps later element buffer binds from changing this mesh's vertex array.
    glBindVertexArray(0);
    g.indexCount = static_cast<int>(indices->size());
    g.id = mesh.id();
    g.version = mesh.version();
    return g;
}

// Returns the texture's GL name, or the fallback for null. A cache hit binds nothing, so callers
// cannot rely on the texture being bound afterwards.
unsigned GLRenderBackend::TextureFor(const Texture* texture, unsigned fallback) {
    if (!texture) return fallback;
    GpuTexture& g = m_textures[texture];
    g.lastUsed = m_frame;
    auto* tex = const_cast<Texture*>(texture); // the renderer consumes the dirty rectangle
    // A new identity or size needs new storage; otherwise the existing storage is updated in
    // place.
    const bool fresh =
        !g.tex || g.id != texture->id() || g.width != texture->width() || g.height != texture->height();
    // A filter or wrap change alone passes this test but uploads no texels, only resetting the
    // parameters below.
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
        // Source rows are a full texture wide even when the rectangle is narrower. For width 256
        // and a corner at (10, 2), reading starts at byte (2 * 256 + 10) * 4 = 2088.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, texture->width());
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE,
                        texture->data() + (static_cast<size_t>(y) * texture->width() + x) * 4);
        // Unpack state is shared by later uploads, so the row length goes back to its default.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        m_stats.uploadedTexels += w * h;
        ++m_stats.textureUploads;
    }
    const GLint filter = texture->filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    const GLint wrap = texture->wrapMode == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    const bool mips = texture->filterMode == FilterMode::Trilinear;
    // Rebuilt after the upload because the smaller levels derive from level 0. Magnification has
    // no mipmap modes, so trilinear uses GL_LINEAR there.
    if (mips) glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mips ? GL_LINEAR_MIPMAP_LINEAR : filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // Cleared only after the upload, so the next rectangle covers just later changes.
    tex->ClearDirty();
    g.id = texture->id();
    g.version = texture->version();
    g.width = texture->width();
    g.height = texture->height();
    g.filter = texture->filterMode;
    g.wrap = texture->wrapMode;
    return g.tex;
}

} // namespace platform
