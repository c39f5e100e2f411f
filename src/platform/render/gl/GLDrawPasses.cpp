// The draw passes: a camera view (opaque, transparent, particles), the UI lists and the overlays.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/render/ParticleSystem.h"
#include "platform/render/gl/GLRenderBackend_internal.h"

namespace platform {

using namespace gl_detail;

// Turns one view into draw calls in a fixed order: textures, clear, one shared instance buffer,
// opaque items, transparent items, particles. It draws into whatever framebuffer is bound, at the
// scene's size, so views must come after BeginFrame and before DrawUI or DrawOverlay: those call
// ResolveScene, which switches a scaled frame over to the output framebuffer.
void GLRenderBackend::DrawView(const RenderView& view) {
    // Changed textures (the trail maps are stamped every frame) go up before anything of this view is
    // drawn: an upload into a texture that queued drawing uses makes a software rasteriser finish that
    // drawing first, splitting the frame in two.
    for (const auto& [items, count] :
         {std::pair{view.opaque, view.opaqueCount}, std::pair{view.transparent, view.transparentCount}})
        for (size_t i = 0; i < count; ++i) {
            // The returned texture names are dropped here: the calls are made for the uploads, and
            // DrawItems asks again when it binds.
            const Material& mat = *items[i].material;
            TextureFor(mat.GetTexture(MAIN_TEX).get(), m_white);
            if (mat.shader == Shaders::Tube) TextureFor(mat.GetTexture(INDENTMAP).get(), m_clearTex);
        }
    glViewport(0, 0, m_sceneWidth, m_sceneHeight);
    // Other flag values clear nothing, so this view is drawn over the colour and depth the earlier
    // views left. glClear obeys the depth mask and the scissor, so both clears count on the
    // baseline state from ResetState.
    if (view.clearFlags == CameraClearFlags::SolidColor) {
        glClearColor(view.clearColor.r, view.clearColor.g, view.clearColor.b, view.clearColor.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (view.clearFlags == CameraClearFlags::Depth) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    glEnable(GL_DEPTH_TEST);
    // GL_LEQUAL lets a surface drawn again at exactly the same depth pass, which the baseline
    // GL_LESS would reject.
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW); // left-handed meshes: clockwise seen from the front
    glCullFace(GL_BACK);

    // Every item's matrices in one buffer, sent once for the view.
    const size_t items = view.opaqueCount + view.transparentCount;
    // The vector keeps its largest size, so it can be longer than this view needs; sizes sent to
    // GL must come from items, not from m_instanceData.size().
    if (m_instanceData.size() < items * INSTANCE_FLOATS) m_instanceData.resize(items * INSTANCE_FLOATS);
    float* out = m_instanceData.data();
    for (const auto& [list, count] :
         {std::pair{view.opaque, view.opaqueCount}, std::pair{view.transparent, view.transparentCount}})
        for (size_t i = 0; i < count; ++i) {
            const Matrix4& m = list[i].model;
            // The inverse transpose keeps normals perpendicular to the surface under uneven scale:
            // with a scale of (2, 1, 1) a normal's x is multiplied by 0.5, not by 2.
            const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
            // Within an item's record floats 0 to 15 are the model matrix and 16 to 24 the normal
            // matrix, both column by column. The attribute offsets in DrawItems read this same
            // layout, so the two must change together.
            std::memcpy(out, &m[0][0], 16 * sizeof(float));
            std::memcpy(out + 16, &nm[0][0], 9 * sizeof(float));
            out += INSTANCE_FLOATS;
        }
    m_instances = Stream(GL_ARRAY_BUFFER, m_instanceData.data(), items * INSTANCE_FLOATS * sizeof(float));

    // Opaque items go first and write depth, so that the blended items after them are hidden where
    // something solid stands in front.
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    DrawItems(view, view.opaque, view.opaqueCount, false, 0);

    glEnable(GL_BLEND);
    // Alpha has its own factors so that blending over an opaque pixel keeps it opaque: source
    // alpha 0.5 over 1 gives 0.5 + 1 * 0.5 = 1, where GL_SRC_ALPHA for both would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The transparent records follow the opaque ones in the instance buffer: after 5 opaque items,
    // the first transparent item is record 5.
    DrawItems(view, view.transparent, view.transparentCount, true, view.opaqueCount);
    DrawParticles(view);
    ResetState();
}

// Walks the list in the order given and changes GL state only where program or material differs
// from the previous run. DrawView must have filled m_instances for the same lists first, and also
// sets the depth and blend state that opaque items keep unchanged.
void GLRenderBackend::DrawItems(const RenderView& view, const DrawItem* items, size_t count,
                                bool transparent, size_t firstInstance) {
    const Program* current = nullptr;
    const Material* lastMat = nullptr;
    size_t run = 1;
    for (size_t i = 0; i < count; i += run) {
        const DrawItem& it = items[i];
        // Neighbours in the sorted order with the same mesh and material (the broken pieces, a body's
        // segments) are one draw; the order within it is kept, so see-through ones still blend right.
        run = 1;
        // Mesh and material are compared by address and only between neighbours: A A B A gives
        // runs of 2, 1 and 1. Equal materials held in separate objects are not joined.
        while (i + run < count && items[i + run].mesh == it.mesh && items[i + run].material == it.material)
            ++run;
        const Material& mat = *it.material;
        // The shader decides before gloss does: a Tube or Unlit material with a gloss value keeps
        // its own program, and only the remaining materials choose between m_lit and m_glossy.
        const Program* prog = &m_lit;
        if (mat.shader == Shaders::Unlit || mat.shader == Shaders::Particle || mat.shader == Shaders::UI)
            prog = &m_unlit;
        else if (mat.shader == Shaders::Tube)
            prog = &m_tube;
        else if (mat.GetFloat(GLOSS, 0) > 0)
            prog = &m_glossy;
        if (prog != current) {
            current = prog;
            // Uniform values belong to a program, so after a switch the material's values have to
            // be sent again.
            lastMat = nullptr;
            glUseProgram(prog->id);
            // A location is -1 when the linked program does not use that uniform; the checks skip
            // the work for it.
            if (prog->viewProj >= 0)
                glUniformMatrix4fv(prog->viewProj, 1, GL_FALSE, &view.viewProjection[0][0]);
            if (prog->ambient >= 0)
                glUniform3f(prog->ambient, view.ambient.r, view.ambient.g, view.ambient.b);
            if (prog->lightCount >= 0) glUniform1i(prog->lightCount, view.lightCount);
            if (prog->lightDir >= 0)
                glUniform3fv(prog->lightDir, view.lightCount, &view.lightDirections[0].x);
            if (prog->lightColor >= 0) {
                // Packs the colours as tight triples without alpha, as glUniform3fv reads them.
                // The array is fixed, so view.lightCount must not exceed MAX_DIRECTIONAL_LIGHTS.
                float colors[MAX_DIRECTIONAL_LIGHTS * 3];
                for (int l = 0; l < view.lightCount; ++l) {
                    colors[l * 3] = view.lightColors[l].r;
                    colors[l * 3 + 1] = view.lightColors[l].g;
                    colors[l * 3 + 2] = view.lightColors[l].b;
                }
                glUniform3fv(prog->lightColor, view.lightCount, colors);
            }
            if (prog->cameraPos >= 0)
                glUniform3f(prog->cameraPos, view.position.x, view.position.y, view.position.z);
        }
        if (&mat != lastMat) {
            lastMat = &mat;
            SetColor(prog->color, mat.GetColor(COLOR));
            SetVec4(prog->mainST, mat.HasProperty(MAIN_ST) ? mat.GetVector(MAIN_ST) : Vector4(1, 1, 0, 0));
            SetVec4(prog->emission, mat.GetVector(EMISSION));
            if (prog->gloss >= 0) glUniform1f(prog->gloss, mat.GetFloat(GLOSS, 0));
            if (prog->fog >= 0) {
                // The test is for the property, not its value: a material with FOG_DENSITY set to
                // 0 sends 0 and does not fall back on the view's fog.
                if (mat.HasProperty(FOG_DENSITY)) {
                    Color fc = mat.GetColor(FOG_COLOR);
                    glUniform4f(prog->fog, fc.r, fc.g, fc.b, mat.GetFloat(FOG_DENSITY, 0));
                } else {
                    glUniform4f(prog->fog, view.fogColor.r, view.fogColor.g, view.fogColor.b,
                                view.fogDensity);
                }
            }
            if (prog->indentStrength >= 0)
                glUniform1f(prog->indentStrength, mat.GetFloat(INDENT_STRENGTH, 0.6f));
            if (prog->indentColor >= 0)
                SetColor(prog->indentColor, mat.HasProperty(INDENT_COLOR) ? mat.GetColor(INDENT_COLOR)
                                                                          : Color(0.05f, 0.04f, 0.08f, 1));
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, TextureFor(mat.GetTexture(MAIN_TEX).get(), m_white));
            // Unit 1 is the one Build gave the indent map's sampler. Unit 0 is made active again
            // because the next main texture is bound there.
            if (prog->indentmap >= 0) {
                glActiveTexture(GL_TEXTURE1);
                glBindTexture(GL_TEXTURE_2D, TextureFor(mat.GetTexture(INDENTMAP).get(), m_clearTex));
                glActiveTexture(GL_TEXTURE0);
            }
            // A material without CULL counts as 2 and is culled; a value of 0 or less shows both
            // sides.
            if (mat.GetFloat(CULL, 2) > 0)
                glEnable(GL_CULL_FACE);
            else
                glDisable(GL_CULL_FACE);
            if (transparent) {
                // Without ZWRITE a transparent item leaves depth alone, so it does not hide
                // blended items drawn after it. Opaque items ignore ZWRITE and ADDITIVE.
                glDepthMask(mat.GetFloat(ZWRITE, 0) > 0 ? GL_TRUE : GL_FALSE);
                if (mat.GetFloat(ADDITIVE, 0) > 0)
                    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
                else
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            }
        }
        const GpuMesh& gm = MeshFor(*it.mesh);
        // Skipping an empty mesh still moves on by the whole run, since the loop's step adds run.
        if (gm.indexCount == 0) continue;
        glBindVertexArray(gm.vao);
        // An attribute pointer remembers the array buffer bound when it is set, so m_instances
        // must be bound after MeshFor and before the pointers below.
        glBindBuffer(GL_ARRAY_BUFFER, m_instances);
        const size_t stride = INSTANCE_FLOATS * sizeof(float);
        // Neither OpenGL 3.3 core nor ES 3.0 has a base instance argument, so each run moves the
        // attribute pointers instead. With firstInstance 5 and i 2 the run reads from record 7.
        const size_t base = (firstInstance + i) * stride;
        // For example c = 5 is the normal matrix's second column: three floats starting at float
        // 16 + 1 * 3 = 19 of the record.
        for (unsigned c = 0; c < 7; ++c) // four columns of the model matrix, three of the normal matrix
            glVertexAttribPointer(INSTANCE_ATTRIB + c, c < 4 ? 4 : 3, GL_FLOAT, GL_FALSE,
                                  static_cast<GLsizei>(stride),
                                  reinterpret_cast<void*>(base + (c < 4 ? c * 4 : 16 + (c - 4) * 3) * sizeof(float)));
        glDrawElementsInstanced(GL_TRIANGLES, gm.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(run));
        ++m_stats.drawCalls;
        // Counts the triangles of every instance: 36 indices drawn for a run of 3 add 12 * 3 = 36.
        m_stats.triangles += gm.indexCount / 3 * static_cast<int>(run);
    }
    glBindVertexArray(0);
}

static_assert(sizeof(ParticleVertex) == 9 * sizeof(float), "the particle vertex layout is 3 + 2 + 4 floats");

// Draws every batch from one vertex upload and one reusable index buffer. It relies on DrawView
// having enabled blending and the depth test, and leaves the final reset to it.
void GLRenderBackend::DrawParticles(const RenderView& view) {
    if (view.particleCount == 0) return;
    // The batches' quads lie one after another in one array: sent once, each batch drawn from its place.
    const ParticleVertex* first = view.particles[0].vertices;
    // Finds the furthest end of any batch, not the sum, so gaps between batches are covered: a
    // batch starting at vertex 40 with 5 quads ends at 40 / 4 + 5 = 15. Offsets are measured from
    // batch 0, so no batch may start before it in the array.
    size_t quads = 0;
    for (size_t b = 0; b < view.particleCount; ++b)
        quads = std::max(quads, static_cast<size_t>(view.particles[b].vertices - first) / 4 +
                                    view.particles[b].quadCount);
    if (quads == 0) return;
    glUseProgram(m_particle.id);
    glUniformMatrix4fv(m_particle.viewProj, 1, GL_FALSE, &view.viewProjection[0][0]);
    glDisable(GL_CULL_FACE);
    // Particles are tested against the scene's depth but write none, so they do not cut holes in
    // one another.
    glDepthMask(GL_FALSE);
    // This must be bound before the index upload below: the element buffer binding belongs to the
    // vertex array, and that is how glBufferData reaches m_particleEbo.
    glBindVertexArray(m_particleVao);
    Stream(GL_ARRAY_BUFFER, first, quads * 4 * sizeof(ParticleVertex));
    const int pstride = sizeof(ParticleVertex);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, pstride, nullptr);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, pstride, reinterpret_cast<void*>(3 * sizeof(float)));
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, pstride, reinterpret_cast<void*>(5 * sizeof(float)));
    // The index pattern is the same whatever the particles are, so it is rebuilt only when more
    // quads are needed than it covers. Doubling keeps that rare: 10 quads make room for 20, or 120
    // indices.
    if (quads > m_particleQuads) {
        m_particleQuads = quads * 2;
        std::vector<uint32_t> idx(m_particleQuads * 6);
        for (size_t q = 0; q < m_particleQuads; ++q) {
            auto base = static_cast<uint32_t>(q * 4);
            // Two triangles share the diagonal from corner 0 to corner 2: quad 2 has base 8 and
            // gives 8, 9, 10 and 8, 10, 11.
            const uint32_t quad[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
            std::memcpy(&idx[q * 6], quad, sizeof quad);
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                     GL_STATIC_DRAW);
    }
    for (size_t b = 0; b < view.particleCount; ++b) {
        const ParticleBatch& batch = view.particles[b];
        const int n = static_cast<int>(batch.quadCount);
        if (n == 0) continue;
        // The batch's place in the array becomes an index offset: vertex 40 is quad 10, so drawing
        // starts at index 60, byte 240.
        const size_t firstQuad = static_cast<size_t>(batch.vertices - first) / 4;
        const Material& mat = *batch.material;
        const Texture* tex = mat.GetTexture(MAIN_TEX).get();
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, TextureFor(tex, m_white));
        // Told from the material's pointer, because the white fallback bound above hides from the
        // shader that no texture was set.
        glUniform1i(m_particle.hasTexture, tex ? 1 : 0);
        SetColor(m_particle.color, mat.GetColor(COLOR));
        if (mat.GetFloat(ADDITIVE, 0) > 0)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDrawElements(GL_TRIANGLES, n * 6, GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(firstQuad * 6 * sizeof(uint32_t)));
        ++m_stats.drawCalls;
        m_stats.particles += n;
    }
    glBindVertexArray(0);
}

// Draws the list's commands in order over the resolved frame. The width and height given only
// scale positions in the shader; the viewport takes the frame's own size from BeginFrame.
void GLRenderBackend::DrawUI(const UIDrawList& list, int width, int height) {
    // Done before the empty check, so that the views reach the output even when there is no UI to
    // draw.
    ResolveScene();
    if (list.commands.empty() || list.vertices.empty()) return;
    glViewport(0, 0, m_width, m_height);
    glUseProgram(m_ui.id);
    glUniform2f(m_ui.screen, static_cast<float>(std::max(width, 1)), static_cast<float>(std::max(height, 1)));
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(m_uiVao);
    Stream(GL_ARRAY_BUFFER, list.vertices.data(), list.vertices.size() * sizeof(UIVertex));
    const int ustride = sizeof(UIVertex);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, ustride, reinterpret_cast<void*>(offsetof(UIVertex, position)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, ustride, reinterpret_cast<void*>(offsetof(UIVertex, uv)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, ustride, reinterpret_cast<void*>(offsetof(UIVertex, color)));
    // m_uiVao is bound, so it takes this element buffer. It has to be attached on each call, since
    // Stream can hand out a different buffer each time.
    Stream(GL_ELEMENT_ARRAY_BUFFER, list.indices.data(), list.indices.size() * sizeof(uint32_t));
    glActiveTexture(GL_TEXTURE0);
    const size_t indexCount = list.indices.size();
    for (const UIDrawCommand& cmd : list.commands) {
        // A command reaching past the index array is dropped: with 90 indices, a first index of 60
        // and a count of 36 end at 96.
        if (cmd.indexCount == 0 || static_cast<size_t>(cmd.firstIndex) + cmd.indexCount > indexCount)
            continue;
        if (cmd.clip[2] > 0) {
            glEnable(GL_SCISSOR_TEST);
            // glScissor rejects a negative height and would keep the previous rectangle; clamped
            // to 0, the command draws nothing.
            glScissor(cmd.clip[0], cmd.clip[1], cmd.clip[2], std::max(cmd.clip[3], 0));
        } else {
            // Needed on each unclipped command, or the clip of the one before would still apply.
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, TextureFor(cmd.texture, m_white));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(cmd.firstIndex) * sizeof(uint32_t)));
        ++m_stats.drawCalls;
    }
    ResetState();
}

// Blends one triangle of three vertices over the output with no vertex buffer. It works with or
// without DrawUI before it, as ResolveScene does nothing the second time in a frame.
void GLRenderBackend::DrawOverlay(Color color, const Texture* texture, int, int) {
    ResolveScene();
    glViewport(0, 0, m_width, m_height);
    glUseProgram(m_overlay.id);
    SetColor(m_overlay.color, color);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, TextureFor(texture, m_white));
    // No attributes are read, but a core context refuses to draw without a vertex array bound.
    glBindVertexArray(m_emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++m_stats.drawCalls;
    ResetState();
}

} // namespace platform
