// The game's own frame timer for `--stats`: per frame its work time and draw calls, when it reached the
// screen (windowed), and the input-to-present samples; summarised at exit.
#pragma once
#include <cstdio>
#include <vector>

namespace platform {

class FrameStats {
public:
    FrameStats() {
        m_frameMs.reserve(1 << 16);
        m_presentMs.reserve(1 << 16);
        m_inputMs.reserve(1 << 14);
    }
    void Record(double workSeconds, int drawCalls);
    // A frame reached the screen at `seconds` (a steady clock); `inputMs` >= 0 is the input-to-present
    // sample that present completed.
    void Presented(double seconds, double inputMs = -1);
    // One JSON line: frames, median, 95th- and 99th-percentile work time, mean draw calls, peak memory;
    // windowed also the 95th and 99th percentile of the intervals between presents and the input-to-present
    // median and 95th percentile. `max_ms` is the longest present interval (windowed) or work time;
    // `over_33ms` counts the frames whose work took longer than 33.3 ms, `slowest` lists the eight longest
    // of them (frame number, ms).
    void Print(std::FILE* out) const;
    size_t frames() const { return m_frameMs.size(); }

private:
    std::vector<double> m_frameMs, m_presentMs, m_inputMs;
    double m_lastPresent = -1;
    long long m_drawCalls = 0;
};

} // namespace platform
