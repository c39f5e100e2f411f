// The game's own frame timer for `--stats`: work time and draw calls per frame, summarised at exit.
#pragma once
#include <cstdio>
#include <vector>

namespace platform {

class FrameStats {
public:
    FrameStats() { m_frameMs.reserve(1 << 16); }
    void Record(double workSeconds, int drawCalls);
    // One JSON line: frames, median, 95th- and 99th-percentile frame time, mean draw calls, peak memory.
    void Print(std::FILE* out) const;
    size_t frames() const { return m_frameMs.size(); }

private:
    std::vector<double> m_frameMs;
    long long m_drawCalls = 0;
};

} // namespace platform
