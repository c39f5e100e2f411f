// A sound in memory: interleaved float PCM in [-1, 1] with its sample rate and channel count. Made by the
// synthesiser, from int16 samples, or from WAV bytes (16-bit PCM or 32-bit float).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class AudioClip {
public:
    AudioClip(int sampleRate = 44100, int channels = 1);
    AudioClip(const AudioClip& other);
    AudioClip& operator=(const AudioClip& other);

    static std::shared_ptr<AudioClip> FromFloat(std::vector<float> samples, int sampleRate, int channels);
    static std::shared_ptr<AudioClip> FromInt16(const int16_t* samples, size_t count, int sampleRate, int channels);
    // Null on anything but a well-formed mono or stereo WAV.
    static std::shared_ptr<AudioClip> FromWav(const std::vector<uint8_t>& bytes);

    int sampleRate() const { return m_sampleRate; }
    int channels() const { return m_channels; }
    size_t frames() const { return m_samples.size() / static_cast<size_t>(m_channels); }
    float length() const { return static_cast<float>(frames()) / static_cast<float>(m_sampleRate); }
    std::vector<float>& samples() { return m_samples; }
    const std::vector<float>& samples() const { return m_samples; }
    // Clamped to [-1, 1] and scaled to int16.
    void ToInt16(std::vector<int16_t>& out) const;
    // Unique per clip for the process: backends key their buffers on it.
    uint64_t id() const { return m_id; }

    std::string name;

private:
    int m_sampleRate;
    int m_channels;
    std::vector<float> m_samples;
    uint64_t m_id;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

} // namespace platform
