/*
 * Builds clips of interleaved float samples from float, int16 or WAV input and turns them back
 * into int16. FromWav walks the chunks, then hands the decoded samples to FromInt16 or FromFloat,
 * which trim them to whole frames. Constructors and assignment draw a fresh id from one atomic
 * counter, so clips made on different threads still get distinct ids.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace platform {

namespace {
std::atomic<uint64_t> g_nextClipId{1};

uint32_t Le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
} // namespace

// The clamps keep the rate and channel count above zero, which frames() and length() rely on when
// they divide by them.
AudioClip::AudioClip(int sampleRate, int channels)
    : m_sampleRate(std::clamp(sampleRate, 1000, 192000)), m_channels(std::clamp(channels, 1, 2)),
      m_id(g_nextClipId++) {}

// A copy gets its own id because its samples can be edited apart from the original's.
AudioClip::AudioClip(const AudioClip& o)
    : name(o.name), m_sampleRate(o.m_sampleRate), m_channels(o.m_channels), m_samples(o.m_samples),
      m_id(g_nextClipId++) {}

AudioClip& AudioClip::operator=(const AudioClip& o) {
    if (this == &o) return *this;
    name = o.name;
    m_sampleRate = o.m_sampleRate;
    m_channels = o.m_channels;
    m_samples = o.m_samples;
    m_id = g_nextClipId++; // new contents: backends must not reuse the old buffer
    return *this;
}

std::shared_ptr<AudioClip> AudioClip::FromFloat(std::vector<float> samples, int sampleRate, int channels) {
    auto c = std::make_shared<AudioClip>(sampleRate, channels);
    c->m_samples = std::move(samples);
    // Drops a trailing partial frame: 7 samples in stereo become 6.
    c->m_samples.resize(c->m_samples.size() - c->m_samples.size() % static_cast<size_t>(c->m_channels));
    return c;
}

std::shared_ptr<AudioClip> AudioClip::FromInt16(const int16_t* samples, size_t count, int sampleRate,
                                                int channels) {
    auto c = std::make_shared<AudioClip>(sampleRate, channels);
    count -= count % static_cast<size_t>(c->m_channels);
    c->m_samples.resize(count);
    // -32768 maps to exactly -1 and 32767 to just under 1.
    for (size_t i = 0; i < count; ++i) c->m_samples[i] = samples[i] / 32768.f;
    return c;
}

std::shared_ptr<AudioClip> AudioClip::FromWav(const std::vector<uint8_t>& b) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return nullptr;
    int format = 0, channels = 0, rate = 0, bits = 0;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    size_t pos = 12;
    while (pos + 8 <= b.size()) {
        const uint8_t* chunk = b.data() + pos;
        const size_t size = Le32(chunk + 4);
        const size_t body = pos + 8;
        // The loop condition keeps body within the buffer, so this subtraction cannot wrap,
        // whereas adding a huge size to body might.
        if (size > b.size() - body) return nullptr; // truncated chunk
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            format = Le16(chunk + 8);
            channels = Le16(chunk + 10);
            rate = static_cast<int>(Le32(chunk + 12));
            bits = Le16(chunk + 22);
            if (format == 0xFFFE && size >= 40) format = Le16(chunk + 32); // extensible: sub-format
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = b.data() + body;
            dataSize = size;
        }
        // RIFF pads odd chunks to an even length: a 5-byte body moves pos on by 6.
        pos = body + size + (size & 1);
    }
    // Checked after the walk, so the order of the format and data chunks does not matter.
    if (!data || channels < 1 || channels > 2 || rate < 1000 || rate > 192000) return nullptr;
    if (format == 1 && bits == 16) {
        const size_t n = dataSize / 2;
        std::vector<int16_t> s(n);
        for (size_t i = 0; i < n; ++i) s[i] = static_cast<int16_t>(Le16(data + i * 2));
        return FromInt16(s.data(), n, rate, channels);
    }
    if (format == 3 && bits == 32) {
        const size_t n = dataSize / 4;
        std::vector<float> s(n);
        for (size_t i = 0; i < n; ++i) {
            uint32_t u = Le32(data + i * 4);
            float f;
            std::memcpy(&f, &u, 4);
            // NaN would pass through the clamp in ToInt16 and has no int16 value, so non-finite
            // samples become silence.
            s[i] = std::isfinite(f) ? f : 0.f;
        }
        return FromFloat(std::move(s), rate, channels);
    }
    return nullptr;
}

void AudioClip::ToInt16(std::vector<int16_t>& out) const {
    out.resize(m_samples.size());
    for (size_t i = 0; i < m_samples.size(); ++i)
        out[i] = static_cast<int16_t>(std::lround(std::clamp(m_samples[i], -1.f, 1.f) * 32767.f));
}

} // namespace platform
