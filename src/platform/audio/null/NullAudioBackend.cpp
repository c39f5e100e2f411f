/*
 * Runs voices by the clock alone: Play loads the clip's length and Update counts it down at the
 * voice's pitch. A 2-second clip at pitch 0.5 therefore lasts 4 seconds, and without Update no
 * voice ends by itself.
 */
#include "platform/audio/null/NullAudioBackend.h"

#include <algorithm>

namespace platform {

NullAudioBackend::NullAudioBackend(int voices) : m_voices(static_cast<size_t>(std::max(voices, 1))) {}

void NullAudioBackend::Play(int voice, const AudioClip& clip, float gain, float pitch, bool loop) {
    if (!Valid(voice)) return;
    Voice& v = m_voices[static_cast<size_t>(voice)];
    v.remaining = clip.length();
    // An empty clip has no length and leaves the voice free.
    v.playing = v.remaining > 0;
    v.loop = loop;
    v.gain = gain;
    v.pitch = std::max(pitch, 0.f);
}

void NullAudioBackend::Stop(int voice) {
    if (Valid(voice)) m_voices[static_cast<size_t>(voice)].playing = false;
}

void NullAudioBackend::SetGain(int voice, float gain) {
    if (Valid(voice)) m_voices[static_cast<size_t>(voice)].gain = gain;
}

void NullAudioBackend::SetPitch(int voice, float pitch) {
    if (Valid(voice)) m_voices[static_cast<size_t>(voice)].pitch = std::max(pitch, 0.f);
}

bool NullAudioBackend::IsPlaying(int voice) const {
    return Valid(voice) && m_voices[static_cast<size_t>(voice)].playing;
}

void NullAudioBackend::Update(float seconds) {
    if (m_paused || seconds <= 0) return;
    for (Voice& v : m_voices) {
        // A looping voice runs until Stop or another Play.
        if (!v.playing || v.loop) continue;
        // At pitch 0 nothing is subtracted, so the voice stays busy.
        v.remaining -= seconds * v.pitch;
        if (v.remaining <= 0) v.playing = false;
    }
}

} // namespace platform
