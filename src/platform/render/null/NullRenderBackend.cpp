/*
 * Tallies the draw calls, triangles and particles submitted to it without touching a GPU.
 * BeginFrame clears the per-frame statistics that the draw methods then add to, while the frame,
 * UI list and overlay counters run on for the object's lifetime.
 */
#include "platform/render/null/NullRenderBackend.h"

#include "platform/render/ParticleSystem.h"

namespace platform {

void NullRenderBackend::BeginFrame(int width, int height) {
    m_stats = {};
    m_width = width;
    m_height = height;
    ++m_frames;
}

void NullRenderBackend::DrawView(const RenderView& view) {
    auto count = [this](const DrawItem* items, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            ++m_stats.drawCalls;
            // Every item needs a mesh, since it is dereferenced unchecked.
            m_stats.triangles += static_cast<int>(items[i].mesh->triangleCount());
        }
    };
    count(view.opaque, view.opaqueCount);
    count(view.transparent, view.transparentCount);
    for (size_t i = 0; i < view.particleCount; ++i) {
        // A particle batch counts as one draw call, even with zero quads.
        ++m_stats.drawCalls;
        m_stats.particles += static_cast<int>(view.particles[i].quadCount);
    }
}

void NullRenderBackend::DrawUI(const UIDrawList& list, int, int) {
    ++m_uiLists;
    m_stats.drawCalls += static_cast<int>(list.commands.size());
}

void NullRenderBackend::DrawOverlay(Color color, const Texture*, int, int) {
    ++m_overlays;
    ++m_stats.drawCalls;
    m_lastOverlay = color;
}

} // namespace platform
