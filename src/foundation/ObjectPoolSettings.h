// The settings a category pool gives every object pool it creates.
#pragma once
#include <cstdint>

namespace Zuv {

struct ObjectPoolSettings {
    int32_t m_count = 0;      // capacity of each pool
    int32_t m_step = 5;       // copies added when a pool runs dry
    bool m_autoReturn = true; // copies stay in the pool and are free while switched off
    bool m_visual = false;    // auto-return pools reuse their first copy instead of growing
};

} // namespace Zuv
