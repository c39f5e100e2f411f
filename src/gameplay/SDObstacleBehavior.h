// Base of the behaviours that move parts of a ring; one factor scales every part motion.
#pragma once
#include "platform/core/Component.h"

namespace Snake {

class SDObstacleBehavior : public platform::Component {
public:
    bool m_randomDir = false;
    static inline float ExtraSpeedFactor = 1;
};

} // namespace Snake
