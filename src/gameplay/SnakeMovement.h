// The head of a snapping follower chain: hands its follow time to every part and measures how far it
// moved in the last fixed step. The parts (SnakeBody) snap behind the one in front. Not used in a run.
#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace Snake {

class SnakeMovement : public platform::Component {
public:
    void FixedUpdate() override;

    std::vector<platform::Ref<platform::Transform>> bodyParts; // behind the head, nearest first
    float velocity = 0;                                        // distance moved in the last fixed step
    platform::Vector3 lastFrame{0};                            // position at the last fixed step
    float speed = 3.5f;
    float bodyPartOverTimeFollow = 0.5f; // given to every part's overTime
    platform::Vector3 headV{0};

private:
    bool m_measured = false; // lastFrame holds a position
};

} // namespace Snake
