#include "platform/render/SceneScaleGovernor.h"

#include <algorithm>

namespace platform {

float SceneScaleGovernor::Update(double workSeconds) {
    m_times[static_cast<size_t>(m_count++)] = workSeconds;
    if (m_count < WINDOW) return m_scale;
    m_count = 0;
    auto p90 = m_times.begin() + WINDOW * 9 / 10;
    std::nth_element(m_times.begin(), p90, m_times.end());
    const double share = *p90 / m_config.budgetSeconds;
    if (share > m_config.downAbove) {
        m_scale = std::max(m_config.minScale, m_scale - m_config.step);
        m_roomyWindows = 0;
    } else if (share < m_config.upBelow && m_scale < 1.f) {
        if (++m_roomyWindows >= m_config.upAfter) {
            m_scale = std::min(1.f, m_scale + m_config.step);
            m_roomyWindows = 0;
        }
    } else {
        m_roomyWindows = 0;
    }
    return m_scale;
}

} // namespace platform
