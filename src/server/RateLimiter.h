// Requests allowed per key (an address, an account): a token bucket that refills at `perSecond` up to
// `burst`. Thread-safe; keys idle long enough to be full again are forgotten.
#pragma once
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

class RateLimiter {
public:
    RateLimiter(double perSecond, double burst) : m_perSecond(perSecond), m_burst(burst) {}
    // False when the key has used up its allowance; then `retryAfterSeconds` says when to ask again.
    bool Allow(const std::string& key, int& retryAfterSeconds);

private:
    using Clock = std::chrono::steady_clock;
    struct Bucket {
        double tokens;
        Clock::time_point last;
    };
    double m_perSecond, m_burst;
    std::mutex m_lock;
    std::unordered_map<std::string, Bucket> m_buckets;
    Clock::time_point m_lastSweep = Clock::now();
};

} // namespace server
