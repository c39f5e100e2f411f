// Draws nothing: used headless and in tests. Counts what a real backend would draw, so culling and
// pass order stay testable without a GPU.
#pragma once
#include "platform/render/RenderBackend.h"

namespace platform {

class NullRenderBackend final : public RenderBackend {
public:
    const char* name() const override { return "null"; }
    void BeginFrame(int width, int height) override;
    void DrawView(const RenderView& view) override;
    void DrawUI(const UIDrawList& list, int width, int height) override;
    void DrawOverlay(Color color, const Texture* texture, int width, int height) override;
    void EndFrame() override {}
    bool ReadPixels(Texture&) override { return false; }

    int framesBegun() const { return m_frames; }
    int uiListsDrawn() const { return m_uiLists; }
    int overlaysDrawn() const { return m_overlays; }
    Color lastOverlayColor() const { return m_lastOverlay; }
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    int m_frames = 0, m_uiLists = 0, m_overlays = 0;
    int m_width = 0, m_height = 0;
    Color m_lastOverlay = Color::Clear();
};

} // namespace platform
