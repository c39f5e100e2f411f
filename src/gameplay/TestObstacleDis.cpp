/*
 * Passes each spacing, whether stored or newly set, through OnSteps, so m_dis is on a slider step
 * after Awake or SetDistance. Awake only restores the value; the rings move when SetDistance or
 * Layout is called.
 */
#include "gameplay/TestObstacleDis.h"

#include <algorithm>
#include <cmath>

#include "platform/storage/Prefs.h"

namespace Snake {

namespace {
float OnSteps(float dis) {
    // NaN would pass through std::clamp unchanged, so it is caught first.
    if (!std::isfinite(dis)) return TestObstacleDis::MIN_DIS;
    const float clamped = std::clamp(dis, TestObstacleDis::MIN_DIS, TestObstacleDis::MAX_DIS);
    // For example 27.3 is 3.65 steps above 20, rounds to 4 and becomes 28; 50 is clamped to 40.
    return TestObstacleDis::MIN_DIS +
           std::round((clamped - TestObstacleDis::MIN_DIS) / TestObstacleDis::STEP) * TestObstacleDis::STEP;
}
} // namespace

float TestObstacleDis::Remembered() {
    return OnSteps(platform::Prefs::GetFloat(DIS_REMEMBER, MIN_DIS));
}

void TestObstacleDis::Awake() {
    m_dis = Remembered();
}

void TestObstacleDis::SetDistance(float dis) {
    m_dis = OnSteps(dis);
    platform::Prefs::SetFloat(DIS_REMEMBER, m_dis);
    Layout();
}

// Ring i stands (i + 1) spacings after the start marker.
void TestObstacleDis::Layout() {
    const platform::Vector3 start = m_startMarker ? m_startMarker->position() : transform().position();
    // An empty slot is skipped but keeps its place, leaving a gap in the row.
    for (size_t i = 0; i < m_obstacles.size(); ++i)
        if (m_obstacles[i])
            m_obstacles[i]->SetPosition(start + platform::Vector3(0, 0, m_dis * static_cast<float>(i + 1)));
}

} // namespace Snake
