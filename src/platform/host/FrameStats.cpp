/*
 * Collects a work time per frame and an interval per present, then prints percentiles and the
 * slowest frames as one line of JSON. Record and Presented append in order of arrival; Print sorts
 * copies, because the slowest frames are numbered by their place in the original list.
 */
#include "platform/host/FrameStats.h"

#include <sys/resource.h>

#include <algorithm>

namespace platform {

namespace {

struct Sorted {
    std::vector<double> v;
    explicit Sorted(std::vector<double> values) : v(std::move(values)) { std::sort(v.begin(), v.end()); }
    // Takes the value at index q times the size, rounded down: for four values the median is the
    // third smallest. The clamp keeps q = 1 inside the list.
    double at(double q) const {
        if (v.empty()) return 0.0;
        return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
    }
    double max() const { return v.empty() ? 0.0 : v.back(); }
};

} // namespace

void FrameStats::Record(double workSeconds, int drawCalls) {
    m_frameMs.push_back(workSeconds * 1000.0);
    m_drawCalls += drawCalls;
}

void FrameStats::Presented(double seconds, double inputMs) {
    // The first present has none before it and so yields no interval; the negative start value
    // marks that case.
    if (m_lastPresent >= 0) m_presentMs.push_back((seconds - m_lastPresent) * 1000.0);
    m_lastPresent = seconds;
    if (inputMs >= 0) m_inputMs.push_back(inputMs);
}

void FrameStats::Print(std::FILE* out) const {
    const Sorted work(m_frameMs), present(m_presentMs), input(m_inputMs);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // At least 1, so that a run without frames does not divide by zero.
    const double frames = static_cast<double>(std::max<size_t>(work.v.size(), 1));
    const bool shown = !present.v.empty();
    std::fprintf(out, "{\"stats\":{\"frames\":%zu,\"median_ms\":%.2f,\"p95_ms\":%.2f,\"p99_ms\":%.2f,\"max_ms\":%.2f,",
                 work.v.size(), work.at(0.5), work.at(0.95), work.at(0.99), shown ? present.max() : work.max());
    if (shown)
        std::fprintf(out, "\"present_p95_ms\":%.2f,\"present_p99_ms\":%.2f,\"input_ms\":[%.1f,%.1f],\"input_samples\":%zu,",
                     present.at(0.95), present.at(0.99), input.at(0.5), input.at(0.95), input.v.size());
    // How many frames' own work took longer than two 60 Hz frames, and the eight longest of them
    // (number, ms): tells a stall from the start-up frames.
    std::vector<size_t> slow;
    for (size_t i = 0; i < m_frameMs.size(); ++i)
        if (m_frameMs[i] > 100.0 / 3.0) slow.push_back(i);
    // Taken before the list is cut to eight, so the count covers all the slow frames.
    const size_t over = slow.size();
    std::sort(slow.begin(), slow.end(), [this](size_t a, size_t b) { return m_frameMs[a] > m_frameMs[b]; });
    slow.resize(std::min<size_t>(slow.size(), 8));
    std::fprintf(out, "\"over_33ms\":%zu,\"slowest\":[", over);
    for (size_t k = 0; k < slow.size(); ++k)
        std::fprintf(out, "%s[%zu,%.1f]", k ? "," : "", slow[k] + 1, m_frameMs[slow[k]]);
    std::fprintf(out, "],");
    // Linux gives ru_maxrss in kilobytes, hence the division by 1024.
    std::fprintf(out, "\"draw_calls\":%.1f,\"peak_mb\":%.1f}}\n", static_cast<double>(m_drawCalls) / frames,
                 static_cast<double>(usage.ru_maxrss) / 1024.0);
    std::fflush(out);
}

} // namespace platform
