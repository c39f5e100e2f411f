// A sound output with a fixed set of voices, each playing one clip with its own gain and pitch.
// Backends: openal/ (OpenAL Soft) and null/ (keeps time and state, makes no sound).
#pragma once
#include "platform/audio/AudioClip.h"

namespace platform {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    virtual int voiceCount() const = 0;
    virtual void Play(int voice, const AudioClip& clip, float gain, float pitch, bool loop) = 0;
    virtual void Stop(int voice) = 0;
    virtual void SetGain(int voice, float gain) = 0;
    virtual void SetPitch(int voice, float pitch) = 0;
    virtual bool IsPlaying(int voice) const = 0; // a voice paused by SetPaused still counts as playing
    virtual void SetPaused(bool paused) = 0;
    virtual void SetMasterGain(float gain) = 0;
    // Once per frame with the real elapsed time.
    virtual void Update(float /*seconds*/) {}
};

} // namespace platform
