/*
 * Each call finds or creates the key's bucket, credits it for the time since its last call, then
 * spends one token or works out the wait.
 */
#include "server/RateLimiter.h"

#include <algorithm>
#include <cmath>

namespace server {

bool RateLimiter::Allow(const std::string& key, int& retryAfterSeconds) {
    const auto now = Clock::now();
    std::lock_guard lock(m_lock);
    if (now - m_lastSweep > std::chrono::seconds(60)) {
        m_lastSweep = now;
        // An entry idle this long has refilled to the burst, so erasing it loses nothing: a new
        // bucket starts full.
        const double fullAfter = m_burst / std::max(m_perSecond, 1e-9);
        std::erase_if(m_buckets, [&](const auto& kv) {
            return std::chrono::duration<double>(now - kv.second.last).count() > fullAfter;
        });
    }
    auto [it, fresh] = m_buckets.try_emplace(key, Bucket{m_burst, now});
    Bucket& b = it->second;
    if (!fresh) {
        b.tokens = std::min(m_burst, b.tokens + std::chrono::duration<double>(now - b.last).count() * m_perSecond);
        b.last = now;
    }
    if (b.tokens >= 1) {
        b.tokens -= 1;
        return true;
    }
    // With 0.25 tokens left at 0.5 per second, 0.75 / 0.5 = 1.5 rounds up to 2.
    retryAfterSeconds = int(std::ceil((1 - b.tokens) / std::max(m_perSecond, 1e-9)));
    return false;
}

} // namespace server
