// The plain hit-test module of a canvas: the topmost touch-target widget whose rectangle holds the point.
#pragma once
#include "platform/ui/BaseRaycaster.h"

namespace platform {

class Canvas;

class GraphicRaycaster : public BaseRaycaster {
public:
    void Raycast(const PointerEventData& e, std::vector<RaycastResult>& resultAppendList) override;
    int sortOrderPriority() const override;
    Canvas* canvas() const;
};

} // namespace platform
