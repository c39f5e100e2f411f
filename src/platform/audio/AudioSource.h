// Plays a clip on a borrowed voice with this source's volume, pitch and loop setting. Stops when the
// source is disabled or destroyed. `PlayOneShot` fires a clip without tying up this source.
#pragma once
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace platform {

class AudioSource : public Component {
public:
    const AudioClipPtr& clip() const { return m_clip; }
    void SetClip(AudioClipPtr c) { m_clip = std::move(c); }
    float volume() const { return m_volume; }
    void SetVolume(float v);
    float pitch() const { return m_pitch; }
    void SetPitch(float p);
    bool loop() const { return m_loop; }
    void SetLoop(bool on) { m_loop = on; }
    bool mute() const { return m_mute; }
    void SetMute(bool on);
    bool playOnAwake = false;

    void Play();
    void Stop();
    bool isPlaying() const;
    // Plays on a voice of its own; volumeScale multiplies this source's volume.
    void PlayOneShot(const AudioClipPtr& c, float volumeScale = 1);

    void OnEnable() override;
    void OnDisable() override;

private:
    float Gain() const { return m_mute ? 0.f : m_volume; }
    AudioClipPtr m_clip;
    float m_volume = 1, m_pitch = 1;
    bool m_loop = false, m_mute = false;
    int m_voice = -1;
};

} // namespace platform
