// The touch hit-tester of a page's canvas: widgets are tested against rectangles grown by a finger
// radius, candidates are ranked by priority, by whether the touch is really inside, by distance and by
// drawing order, and exactly one winner is reported.
#pragma once
#include <vector>

#include "platform/core/Object.h"
#include "platform/ui/BaseRaycaster.h"
#include "platform/ui/RectTransform.h"

namespace platform {
class Canvas;
class Graphic;
} // namespace platform

namespace Zuv {

class RadiusTouchUI;

class RadiusRaycaster : public platform::BaseRaycaster {
public:
    enum class BlockingObjects { None = 0, TwoD = 1, ThreeD = 2, All = 3 };
    static constexpr int kNoEventMaskSet = -1;

    bool m_globalRadiusOverload = false;
    float m_globalRadiusOverloadX = 10;
    float m_globalRadiusOverloadY = 10;
    bool m_debugDrawTouchRadius = false; // kept for the editor; not drawn
    bool ignoreReversedGraphics = true;
    BlockingObjects blockingObjects = BlockingObjects::None; // overlay canvases are never blocked
    int m_BlockingMask = -1;

    void Raycast(const platform::PointerEventData& e, std::vector<platform::RaycastResult>& resultAppendList) override;
    // The per-canvas hit test, also used by the handler.
    void RaycastManual(const platform::PointerEventData& e, std::vector<platform::RaycastResult>& resultAppendList);

    static void Raycast(platform::Canvas* canvas, platform::Camera* eventCamera, platform::Vector2 pointerPosition,
                        std::vector<platform::Graphic*>& results, const RadiusRaycaster* caster);
    static int CompareGraphics(platform::Graphic* g1, platform::Graphic* g2, platform::Camera* eventCamera,
                               platform::Vector2 pointerPosition, const RadiusRaycaster* caster);
    static bool IsWithin(platform::Graphic* g, platform::Camera* eventCamera, platform::Vector2 pointerPosition,
                         const RadiusRaycaster* caster, float& bestDistances);
    // The widget's rectangle in window pixels, each side moved outward by its amount (local units).
    static platform::Rect EnlargedRect(const platform::RectTransform& rt, float l, float t, float r, float b);
    // The rectangle of the inner border offsets alone (the plain rectangle without them).
    static platform::Rect OffsetRect(platform::Graphic* g);

    platform::Canvas* canvas() const;
    platform::Camera* eventCamera() const override { return nullptr; } // screen-overlay canvases
    int sortOrderPriority() const override;
    int renderOrderPriority() const override;

    void OnEnable() override;
    void OnDisable() override;

private:
    mutable platform::Ref<platform::Canvas> m_Canvas;
    std::vector<platform::Graphic*> m_RaycastResults;
    static inline std::vector<platform::Graphic*> s_SortedGraphics;
};

} // namespace Zuv
