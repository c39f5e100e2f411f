// One recyclable segment of the pipe; its surface carries the snake's trail.
#pragma once
#include "platform/core/Component.h"

namespace Snake {

class IndentDraw;

class SDPipeElement : public platform::Component {
public:
    platform::Ref<IndentDraw> m_indentDraw;
    float m_radius = 100; // segment length along the track; neighbours sit m_radius - 0.1 apart

    void ResetMe();
};

} // namespace Snake
