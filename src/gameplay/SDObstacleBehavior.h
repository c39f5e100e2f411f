// Base of the behaviours that move parts of a ring; one factor scales every part motion.
#pragma once
#include "platform/core/Component.h"

namespace Snake {

class SDObstacleBehavior : public platform::Component {
public:
    bool m_randomDir = false;
    static constexpr float ExtraSpeedFactor = 1; // no level changes it
};

} // namespace Snake
