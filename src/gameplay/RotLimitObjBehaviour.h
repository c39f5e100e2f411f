// Swings a ring part around the track axis between two rolls.
#pragma once
#include "gameplay/SDObstacleBehavior.h"
#include "platform/math/Math.h"

namespace Snake {

class RotLimitObjBehaviour : public SDObstacleBehavior {
public:
    platform::Vector2 m_angle{0}; // x = centre roll, y = amplitude, degrees
    float m_speed = 1;           // radians of swing phase per second

    void OnEnable() override;
    void Update() override;
};

} // namespace Snake
