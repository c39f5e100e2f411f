// What the UI layer hands the renderer each frame: textured, coloured triangles in window pixels
// (origin bottom-left), in draw order. The renderer draws them after the 3D pass, before the overlay.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/render/Texture.h"

namespace platform {

struct UIVertex {
    Vector2 position; // window pixels from the bottom-left
    Vector2 uv;
    Color color;
};

struct UIDrawCommand {
    const Texture* texture = nullptr; // null: plain white
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    int clip[4] = {0, 0, 0, 0}; // scissor x, y, w, h in pixels; w == 0: none
};

struct UIDrawList {
    std::vector<UIVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UIDrawCommand> commands;
    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
};

// Implemented by the UI layer; the renderer asks every registered source once per frame.
class UIDrawSource {
public:
    virtual ~UIDrawSource() = default;
    virtual void BuildUIDrawList(UIDrawList& out, int screenWidth, int screenHeight) = 0;
};

void RegisterUIDrawSource(UIDrawSource* source);
void UnregisterUIDrawSource(UIDrawSource* source);
const std::vector<UIDrawSource*>& UIDrawSources();

} // namespace platform
