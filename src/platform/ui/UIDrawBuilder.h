// Appends widgets' triangles to the frame's draw list, merging runs that share a texture and a clip.
#pragma once
#include "platform/render/UIDrawList.h"
#include "platform/ui/RectTransform.h"

namespace platform {

struct ClipRect {
    Rect rect;
    bool active = false;
};

class UIDrawBuilder {
public:
    explicit UIDrawBuilder(UIDrawList& list) : m_list(list) {}

    void SetClip(const ClipRect& clip) { m_clip = clip; }
    // Axis-aligned quad: pixel rectangle `r`, texture rectangle uv0..uv1.
    void Quad(const Texture* tex, const Rect& r, Vector2 uv0, Vector2 uv1, Color c);
    // One triangle; vertices in window pixels.
    void Triangle(const Texture* tex, const UIVertex& a, const UIVertex& b, const UIVertex& c);
    UIDrawList& list() { return m_list; }

private:
    void Begin(const Texture* tex, uint32_t indexCount);
    UIDrawList& m_list;
    ClipRect m_clip;
};

} // namespace platform
