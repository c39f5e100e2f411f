// Stamps the snake head's trail into the pipe: casts a ray toward the wall every drawDelta of travel and
// asks the segment it hits to draw a mark there.
#pragma once
#include <functional>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace Snake {

class IndentActor : public platform::Component {
public:
    float drawDelta = 0.2f;            // world units between two stamps
    platform::Vector3 _prevDrawPos{0}; // where the last stamp was cast from
    // The head's down vector; the head controller sets it. World down when unset.
    std::function<platform::Vector3()> m_player;
    int m_layers = -1;                 // layers the rays test
    float m_rayLength = 2;             // the head rides 0.53 from the wall
    int m_maxStampsPerFrame = 64;      // a teleport must not cast thousands of rays

    void Start() override;
    void Update() override;
    platform::Vector3 GetDownVector() const;
};

} // namespace Snake
