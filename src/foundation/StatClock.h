// The clock of the stat functions, in 100-nanosecond ticks. Monotonic by default; tests replace it
// to step time by hand.
#pragma once
#include <cstdint>
#include <functional>

namespace Zuv {

class StatClock {
public:
    static constexpr int64_t TICKS_PER_SECOND = 10'000'000;
    static int64_t NowTicks();
    // An empty function restores the monotonic clock.
    static void SetSource(std::function<int64_t()> source);
};

} // namespace Zuv
