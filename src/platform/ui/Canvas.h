// A screen-overlay UI surface drawn after the 3D pass in sorting order. Root canvases scale the
// 1080x1920 portrait reference to the window; nested canvases follow their parent's layout. A root
// canvas may instead follow a point of the world: it is then centred where the camera sees its object.
#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/RectTransform.h"

namespace platform {

class Camera;
class Graphic;

class Canvas final : public Component {
public:
    int sortingOrder = 0;
    bool overrideSorting = false; // nested canvases: use their own sorting order
    Vector2 referenceResolution{1080, 1920};
    // 0 matches the width, 1 the height, in between blends them; negative: "expand" (the whole reference
    // area stays visible, the default for a portrait game shown in any window).
    float matchWidthOrHeight = -1;
    // Root canvases only: the canvas's rectangle is centred on the screen point of its object, seen by
    // `worldCamera` (none: the main camera), scaled by the world scale of the object's parent, and not
    // drawn while that point is behind the camera. Text stays upright and pixel-sharp at any distance.
    bool followWorldPoint = false;
    Ref<Camera> worldCamera;

    static constexpr int SORTING_ORDER_MAX = 32767;

    // Pixels per reference unit for a window of that size.
    float ScaleFactorFor(int screenWidth, int screenHeight) const;
    float scaleFactor() const { return m_scaleFactor; }
    bool isRootCanvas() const;
    Canvas* rootCanvas();
    // Own order for roots and overriding nested canvases, else the parent canvas's.
    int effectiveSortingOrder() const;
    int renderOrder() const { return m_renderOrder; } // place in the last frame's canvas drawing order
    RectTransform* rectTransform() const;

    // The widgets of this canvas in drawing order, from the last layout pass.
    const std::vector<Graphic*>& graphics() const { return m_graphics; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class CanvasSystem;
    Canvas* ParentCanvas() const;
    std::vector<Graphic*> m_graphics;
    float m_scaleFactor = 1;
    int m_renderOrder = 0;
    bool m_laidOut = false; // placed by the last layout pass (a world-following canvas may be skipped)
    mutable RectTransform* m_rect = nullptr;
};

} // namespace platform
