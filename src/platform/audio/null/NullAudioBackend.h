// Silent voices that still play for the clip's length (over pitch), loop and pause, so game code that
// waits for a sound to end behaves the same headless.
#pragma once
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace platform {

class NullAudioBackend final : public AudioBackend {
public:
    explicit NullAudioBackend(int voices = 10);
    const char* name() const override { return "null"; }
    int voiceCount() const override { return static_cast<int>(m_voices.size()); }
    void Play(int voice, const AudioClip& clip, float gain, float pitch, bool loop) override;
    void Stop(int voice) override;
    void SetGain(int voice, float gain) override;
    void SetPitch(int voice, float pitch) override;
    bool IsPlaying(int voice) const override;
    void SetPaused(bool paused) override { m_paused = paused; }
    void SetMasterGain(float gain) override { m_master = gain; }
    void Update(float seconds) override;

    bool paused() const { return m_paused; }
    float masterGain() const { return m_master; }
    float gain(int voice) const { return Valid(voice) ? m_voices[static_cast<size_t>(voice)].gain : 0; }
    float pitch(int voice) const { return Valid(voice) ? m_voices[static_cast<size_t>(voice)].pitch : 0; }

private:
    bool Valid(int v) const { return v >= 0 && v < voiceCount(); }
    struct Voice {
        bool playing = false, loop = false;
        float remaining = 0; // seconds of clip time
        float gain = 1, pitch = 1;
    };
    std::vector<Voice> m_voices;
    bool m_paused = false;
    float m_master = 1;
};

} // namespace platform
