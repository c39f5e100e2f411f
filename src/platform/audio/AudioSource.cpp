/*
 * Turns a source's settings into calls on the current engine's AudioSystem. m_voice is only a
 * claim: the system checks it together with `this`, so once another sound has taken the voice
 * over, the old index changes nothing.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/AudioSystem.h"

namespace platform {

void AudioSource::SetVolume(float v) {
    m_volume = std::clamp(v, 0.f, 1.f);
    if (AudioSystem* a = AudioSystem::Get()) a->SetGain(m_voice, this, Gain());
}

void AudioSource::SetPitch(float p) {
    m_pitch = std::clamp(p, -3.f, 3.f);
    // A negative pitch is remembered but sent as 0.
    if (AudioSystem* a = AudioSystem::Get()) a->SetPitch(m_voice, this, std::max(m_pitch, 0.f));
}

void AudioSource::SetMute(bool on) {
    m_mute = on;
    if (AudioSystem* a = AudioSystem::Get()) a->SetGain(m_voice, this, Gain());
}

void AudioSource::Play() {
    AudioSystem* a = AudioSystem::Get();
    if (!a || !m_clip) return;
    // Releases the voice still held from an earlier Play, so a replay does not overlap itself.
    a->Stop(m_voice, this);
    m_voice = a->Play(this, *m_clip, Gain(), std::max(m_pitch, 0.f), m_loop);
}

void AudioSource::Stop() {
    if (AudioSystem* a = AudioSystem::Get()) a->Stop(m_voice, this);
    m_voice = -1;
}

bool AudioSource::isPlaying() const {
    AudioSystem* a = AudioSystem::Get();
    return a && a->IsPlaying(m_voice, this);
}

void AudioSource::PlayOneShot(const AudioClipPtr& c, float volumeScale) {
    AudioSystem* a = AudioSystem::Get();
    if (!a || !c) return;
    // With no owner, the sound ignores later volume changes and outlives Stop on this source.
    a->Play(nullptr, *c, m_mute ? 0.f : std::clamp(m_volume * volumeScale, 0.f, 1.f), std::max(m_pitch, 0.f), false);
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

} // namespace platform
