/*
 * Update gathers frame times in a fixed array and calls Decide once per window. Decide steps down
 * on the share of late frames and up on the 90th percentile, and Snap keeps reductions on the step
 * grid.
 */
#include "platform/render/SceneScaleGovernor.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace platform {

SceneScaleGovernor::SceneScaleGovernor(Config config) : m_config(config) {
    m_scale = Snap(std::clamp(config.startScale, config.minScale, 1.f));
}

// The nearest step at or below `scale`, within the range.
float SceneScaleGovernor::Snap(float scale) const {
    // 0.8 with step 0.125 is 1.6 steps down, rounded to 2, giving 0.75. The 1e-3 stops float error
    // from pushing a scale already on a step one lower.
    const float stepsDown = std::ceil((1.f - scale) / m_config.step - 1e-3f);
    return std::clamp(1.f - stepsDown * m_config.step, m_config.minScale, 1.f);
}

float SceneScaleGovernor::Update(double frameSeconds, double nowSeconds) {
    if (frameSeconds > m_config.hitch * m_config.budgetSeconds) {
        Restart();
        return m_scale;
    }
    if (m_windowStart < 0) m_windowStart = nowSeconds;
    m_times[static_cast<size_t>(m_count++)] = frameSeconds;
    // Deciding at MAX_FRAMES also keeps the index within m_times.
    if (m_count == MAX_FRAMES || (m_count >= MIN_FRAMES && nowSeconds - m_windowStart >= m_config.windowSeconds)) {
        Decide();
        m_count = 0;
        m_windowStart = nowSeconds;
    }
    return m_scale;
}

void SceneScaleGovernor::Decide() {
    const double budget = m_config.budgetSeconds;
    auto* begin = m_times.data();
    auto* end = begin + m_count;
    const int late =
        static_cast<int>(std::count_if(begin, end, [&](double t) { return t > budget * m_config.overBudget; }));
    auto* p90 = begin + m_count * 9 / 10;
    // This reorders m_times, which is fine as the window is discarded afterwards.
    std::nth_element(begin, p90, end);
    const double slow = *p90;
    const float before = m_scale;
    if (late >= m_config.lateShare * m_count) {
        // The views' cost goes with their pixels: aim at the target in one change, at least one step.
        const float aim = m_scale * static_cast<float>(std::sqrt(m_config.downTarget * budget / slow));
        // At scale 1 with slow = 20 ms and the default budget, aim is 0.816, so the result is
        // 0.75, not 0.875.
        m_scale = std::min(Snap(aim), Snap(m_scale - m_config.step));
    } else if (m_scale < 1.f) {
        const float next = std::min(1.f, m_scale + m_config.step);
        // Cost grows with area: 9 ms at 0.75 predicts 12.25 ms at 0.875, under the default limit
        // of 13.3 ms.
        const double grown = slow * (next / m_scale) * (next / m_scale);
        if (grown < m_config.upRoom * budget) m_scale = next;
    }
    if (m_scale == before) return;
    ++m_changes;
    Log::Info(Str("Scene scale ", before, " -> ", m_scale, ": ", late, " of ", m_count,
                  " frames over budget, 90th percentile ", slow * 1000.0, " ms"));
}

} // namespace platform
