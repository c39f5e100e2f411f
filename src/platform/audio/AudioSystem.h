// The engine's sound output: a fixed pool of voices over a backend. Sources borrow a voice to play;
// when every voice is busy the one playing longest is taken over. Falls back to silence, never fails.
#pragma once
#include <memory>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Engine.h"

namespace platform {

class AudioSource;

class AudioSystem final : public EngineSystem {
public:
    static constexpr int DEFAULT_VOICES = 10;

    explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
    // OpenAL when a device opens (and `mute` is false), else the null backend with one warning.
    static std::unique_ptr<AudioSystem> CreateDefault(bool mute, int voices = DEFAULT_VOICES);
    // The system of the current engine, or null.
    static AudioSystem* Get();

    // Returns the voice, or -1 when the clip is empty.
    int Play(const AudioSource* owner, const AudioClip& clip, float gain, float pitch, bool loop);
    void Stop(int voice, const AudioSource* owner);
    bool IsPlaying(int voice, const AudioSource* owner) const;
    void SetGain(int voice, const AudioSource* owner, float gain);
    void SetPitch(int voice, const AudioSource* owner, float pitch);

    void SetPaused(bool paused);
    bool paused() const { return m_paused; }
    void SetMasterVolume(float v);
    float masterVolume() const { return m_master; }
    int busyVoices() const;

    AudioBackend& backend() { return *m_backend; }
    void EndFrame() override;

private:
    struct Voice {
        const AudioSource* owner = nullptr;
        uint64_t startSerial = 0;
    };
    bool Owns(int voice, const AudioSource* owner) const;

    std::unique_ptr<AudioBackend> m_backend;
    std::vector<Voice> m_voices;
    uint64_t m_serial = 0;
    float m_master = 1;
    bool m_paused = false;
};

} // namespace platform
