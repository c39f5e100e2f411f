// A keyboard-steered test snake: the first part runs along its forward direction and turns with the
// horizontal keys (M doubles the speed); every later part closes on the one in front at the first part's
// height. A developer's toy for the follow feel; a run uses SDSnakeMovement.
#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Prefab.h"
#include "platform/core/Transform.h"

namespace Snake {

class SnakeMovementTemplate : public platform::Component {
public:
    void Start() override;
    void Update() override;

    // -1 .. 1 from the arrow keys, A/D and the gamepad stick.
    static float HorizontalAxis();

    int m_beginSize = 5;                                         // parts, the first included
    std::vector<platform::Ref<platform::Transform>> m_bodyParts; // the first part is the scene's
    float m_minDistance = 0.25f;
    float m_speed = 1;
    float m_rotSpeed = 50; // degrees per second at full axis
    platform::Prefab m_bodyPartTemplate;
    float m_dis = 0; // scratch: the distance of the part being moved to the one in front
    platform::Ref<platform::Transform> m_currBodyPart, m_prevBodyPart;

private:
    float m_smoothDt = -1; // the frame time, smoothed; negative until the first frame
};

} // namespace Snake
