#include "platform/host/FrameStats.h"

#include <sys/resource.h>

#include <algorithm>

namespace platform {

void FrameStats::Record(double workSeconds, int drawCalls) {
    m_frameMs.push_back(workSeconds * 1000.0);
    m_drawCalls += drawCalls;
}

void FrameStats::Print(std::FILE* out) const {
    std::vector<double> sorted = m_frameMs;
    std::sort(sorted.begin(), sorted.end());
    auto at = [&](double q) {
        if (sorted.empty()) return 0.0;
        size_t i = std::min(sorted.size() - 1, static_cast<size_t>(q * static_cast<double>(sorted.size())));
        return sorted[i];
    };
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double frames = static_cast<double>(std::max<size_t>(sorted.size(), 1));
    std::fprintf(out,
                 "{\"stats\":{\"frames\":%zu,\"median_ms\":%.2f,\"p95_ms\":%.2f,\"p99_ms\":%.2f,\"max_ms\":%.2f,"
                 "\"draw_calls\":%.1f,\"peak_mb\":%.1f}}\n",
                 sorted.size(), at(0.5), at(0.95), at(0.99), sorted.empty() ? 0.0 : sorted.back(),
                 static_cast<double>(m_drawCalls) / frames, static_cast<double>(usage.ru_maxrss) / 1024.0);
    std::fflush(out);
}

} // namespace platform
