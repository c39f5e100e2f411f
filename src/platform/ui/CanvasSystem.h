// Lays out every enabled canvas once before the UI events and once before drawing, and fills the
// renderer's UI draw list: canvases in sorting order, widgets depth-first in child order.
#pragma once
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/UIDrawList.h"
#include "platform/ui/UIDrawBuilder.h"

namespace platform {

class Canvas;
class RectTransform;
struct Rect;

class CanvasSystem final : public EngineSystem, public UIDrawSource {
public:
    CanvasSystem();
    ~CanvasSystem() override;

    // The current engine's system (made on first use).
    static CanvasSystem& Ensure();
    static CanvasSystem* Get();

    void Add(Canvas* c);
    void Remove(Canvas* c);
    // Lays out all canvases for a window of that size; widgets learn their depth, alpha and clip.
    void Layout(int screenWidth, int screenHeight);
    unsigned layoutStamp() const { return m_stamp; }
    // Canvases of the last layout, in drawing order (lowest sorting order first).
    const std::vector<Canvas*>& drawOrder() const { return m_order; }

    void BuildUIDrawList(UIDrawList& out, int screenWidth, int screenHeight) override;
    void OnComponentDestroyed(Component& c) override;
    SystemOrder Order() const override { return SystemOrder::Layout; }

private:
    struct Inherited {
        float alpha = 1;
        bool blocks = true;
        bool interactable = true;
        ClipRect clip;
    };
    // A world-following canvas: its scale and the zero-size rectangle at its screen point; false when
    // it is not to be drawn this frame.
    static bool PlaceOnWorldPoint(Canvas& c, Rect& root);
    void Visit(Transform& t, const RectTransform* parent, Canvas* canvas, Inherited st, const Rect& root,
               float scale);

    std::vector<Canvas*> m_canvases;
    std::vector<Canvas*> m_order;
    unsigned m_stamp = 0;
};

} // namespace platform
