/*
 * Reads ticks from a replaceable source, or from steady_clock while none is set.
 */
#include "foundation/StatClock.h"

#include <chrono>

namespace Zuv {

namespace {
std::function<int64_t()>& Source() {
    static std::function<int64_t()> source;
    return source;
}
} // namespace

int64_t StatClock::NowTicks() {
    if (auto& s = Source()) return s();
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, TICKS_PER_SECOND>>;
    // The cast truncates to whole ticks: 250 ns counts as 2.
    return std::chrono::duration_cast<Ticks>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void StatClock::SetSource(std::function<int64_t()> source) {
    Source() = std::move(source);
}

} // namespace Zuv
