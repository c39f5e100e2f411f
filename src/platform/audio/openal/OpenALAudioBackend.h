// Voices on OpenAL Soft: one source per voice, one buffer per clip (uploaded on first play). The global
// pause uses ALC_SOFT_pause_device where the device has it, else pauses and resumes the playing sources.
#pragma once
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace platform {

class OpenALAudioBackend final : public AudioBackend {
public:
    // Null (and no exception) when no device or context can be opened.
    static std::unique_ptr<OpenALAudioBackend> Create(int voices = 10);
    ~OpenALAudioBackend() override;

    const char* name() const override { return "openal"; }
    int voiceCount() const override { return static_cast<int>(m_sources.size()); }
    void Play(int voice, const AudioClip& clip, float gain, float pitch, bool loop) override;
    void Stop(int voice) override;
    void SetGain(int voice, float gain) override;
    void SetPitch(int voice, float pitch) override;
    bool IsPlaying(int voice) const override;
    void SetPaused(bool paused) override;
    void SetMasterGain(float gain) override;

private:
    OpenALAudioBackend() = default;
    bool Valid(int v) const { return v >= 0 && v < voiceCount(); }
    unsigned BufferFor(const AudioClip& clip);

    void* m_device = nullptr;
    void* m_context = nullptr;
    std::vector<unsigned> m_sources;
    std::vector<unsigned> m_pausedSources;
    std::unordered_map<uint64_t, unsigned> m_buffers; // by clip id
    std::vector<int16_t> m_pcm;
    void (*m_pauseDevice)(void*) = nullptr;
    void (*m_resumeDevice)(void*) = nullptr;
    bool m_paused = false;
};

} // namespace platform
