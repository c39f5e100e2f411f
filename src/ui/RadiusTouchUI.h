// Per-widget touch settings for the radius raycaster: a finger-sized radius per side, an inner border
// offset and a priority class.
#pragma once
#include "platform/core/Component.h"

namespace platform {
class Canvas;
class Transform;
} // namespace platform

namespace Zuv {

class RadiusTouchUI final : public platform::Component {
public:
    enum class Priority { Low = 0, Normal = 1, High = 2 };

    bool m_overloadGlobalTouchRadius = true;
    float m_touchRadiusLeft = 35, m_touchRadiusTop = 35, m_touchRadiusRight = 35, m_touchRadiusBottom = 35;
    bool m_useInnerBorderOffset = false;
    float m_innerBorderOffsetLeft = 0, m_innerBorderOffsetTop = 0, m_innerBorderOffsetRight = 0,
          m_innerBorderOffsetBottom = 0;
    Priority m_priority = Priority::Normal;

    // The first canvas on the ancestors of `t`, starting with its parent.
    static platform::Canvas* FindCanvas(platform::Transform& t);
};

} // namespace Zuv
