// Sizes an element to the distance between two markers along one axis.
// Not reached by the game's flow (see docs/unreached.md); it would serve bars and frames that span two
// anchors.
#pragma once
#include "platform/core/Object.h"
#include "platform/ui/Canvas.h"

namespace Zuv {

class UIResize final : public platform::Component {
public:
    platform::Ref<platform::Canvas> m_canvas;
    platform::Ref<platform::RectTransform> m_beginMarker, m_endMarker;
    bool m_bYAxis = false;

    void Awake() override;
    void Update() override;
    platform::Vector2 size() const { return m_vSize; }

private:
    platform::Ref<platform::RectTransform> m_rect;
    platform::Vector2 m_vSize{0};
};

} // namespace Zuv
