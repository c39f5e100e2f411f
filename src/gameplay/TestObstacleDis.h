// A developer layout tool: lines a set of rings up one after another from a start marker along the track,
// at a spacing of 20 to 40 units in steps of 2 (the slider's values), remembered under the float preference
// "DIS_REMEMBER" (default 20). `vorlix --test-obstacle-dis [D]` lines up one ring of every template and
// prints where each stands. Not part of a run.
#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace Snake {

class TestObstacleDis : public platform::Component {
public:
    static constexpr const char* DIS_REMEMBER = "DIS_REMEMBER";
    static constexpr float MIN_DIS = 20, MAX_DIS = 40, STEP = 2;

    // The remembered spacing (a stored value off the slider's steps comes back on them).
    static float Remembered();
    // A slider value: kept on the steps between 20 and 40, stored, and the rings laid out again.
    void SetDistance(float dis);
    void Layout();

    void Awake() override;

    std::vector<platform::Ref<platform::Transform>> m_obstacles;
    platform::Ref<platform::Transform> m_startMarker;
    float m_dis = MIN_DIS;
};

} // namespace Snake
