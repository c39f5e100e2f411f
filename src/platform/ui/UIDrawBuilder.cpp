/*
 * Quad and Triangle first call Begin, which extends the last draw command or opens a new one, and
 * then append their vertices and indices to the shared list.
 */
#include "platform/ui/UIDrawBuilder.h"

#include <cmath>

namespace platform {

// Must run before the indices are appended, because a new command's firstIndex is the list's
// current length.
void UIDrawBuilder::Begin(const Texture* tex, uint32_t indexCount) {
    int clip[4] = {0, 0, 0, 0};
    if (m_clip.active) {
        clip[0] = int(std::floor(m_clip.rect.xMin()));
        clip[1] = int(std::floor(m_clip.rect.yMin()));
        // Edges round outwards, so 10.4..20.2 becomes start 10, width 11. The minimum of 1 keeps
        // an empty clip distinct from all zeros, which stands for no clip.
        clip[2] = std::max(1, int(std::ceil(m_clip.rect.xMax())) - clip[0]);
        clip[3] = std::max(1, int(std::ceil(m_clip.rect.yMax())) - clip[1]);
    }
    auto& cmds = m_list.commands;
    if (!cmds.empty()) {
        UIDrawCommand& last = cmds.back();
        bool sameClip = last.clip[0] == clip[0] && last.clip[1] == clip[1] && last.clip[2] == clip[2] &&
                        last.clip[3] == clip[3];
        // The last command must end exactly where the index list ends, or the extended range would
        // cover foreign indices.
        if (last.texture == tex && sameClip && last.firstIndex + last.indexCount == m_list.indices.size()) {
            last.indexCount += indexCount;
            return;
        }
    }
    UIDrawCommand cmd;
    cmd.texture = tex;
    cmd.firstIndex = uint32_t(m_list.indices.size());
    cmd.indexCount = indexCount;
    for (int i = 0; i < 4; ++i) cmd.clip[i] = clip[i];
    cmds.push_back(cmd);
}

void UIDrawBuilder::Quad(const Texture* tex, const Rect& r, Vector2 uv0, Vector2 uv1, Color c) {
    if (r.size.x <= 0 || r.size.y <= 0) return;
    if (m_clip.active && r.Intersect(m_clip.rect).size.x <= 0) return; // wholly clipped away
    Begin(tex, 6);
    uint32_t base = uint32_t(m_list.vertices.size());
    m_list.vertices.push_back({r.min, uv0, c});
    m_list.vertices.push_back({{r.xMax(), r.yMin()}, {uv1.x, uv0.y}, c});
    m_list.vertices.push_back({r.max(), uv1, c});
    m_list.vertices.push_back({{r.xMin(), r.yMax()}, {uv0.x, uv1.y}, c});
    // Two triangles share the diagonal from min to max.
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m_list.indices.push_back(base + i);
}

void UIDrawBuilder::Triangle(const Texture* tex, const UIVertex& a, const UIVertex& b, const UIVertex& c) {
    Begin(tex, 3);
    uint32_t base = uint32_t(m_list.vertices.size());
    m_list.vertices.push_back(a);
    m_list.vertices.push_back(b);
    m_list.vertices.push_back(c);
    for (uint32_t i : {0u, 1u, 2u}) m_list.indices.push_back(base + i);
}

} // namespace platform
