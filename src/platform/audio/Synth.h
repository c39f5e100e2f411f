// A small synthesiser for the game's sounds: tones with pitch sweeps, vibrato and ADSR envelopes, noise
// bursts, mixed into one clip at chosen times. Deterministic: the same recipe gives the same samples.
#pragma once
#include <cmath>
#include <cstdint>

#include "platform/audio/AudioClip.h"

namespace platform {

enum class Waveform { Sine, Square, Triangle, Saw, Noise };

struct Envelope {
    float attack = 0.005f;  // seconds to full level
    float decay = 0.05f;    // seconds down to sustain
    float sustain = 0.7f;   // level held until the release
    float release = 0.08f;  // seconds to silence at the end of the tone
};

struct Tone {
    Waveform wave = Waveform::Sine;
    float frequency = 440;    // Hz at the start
    float endFrequency = 0;   // Hz at the end (exponential sweep); 0: no sweep
    float duration = 0.2f;    // seconds, release included
    float volume = 0.5f;
    Envelope envelope;
    float vibratoHz = 0;
    float vibratoSemitones = 0;
    float lowPassHz = 0;      // one-pole smoothing of the tone (noise bursts); 0: none
    uint32_t seed = 1;        // noise
};

class Synth {
public:
    static constexpr int SAMPLE_RATE = 44100;

    static AudioClipPtr Render(const Tone& tone, int sampleRate = SAMPLE_RATE);
    // Adds the tone into a mono clip starting at `atSeconds`, growing the clip as needed.
    static void Mix(AudioClip& into, const Tone& tone, float atSeconds);
    // Scales so the loudest sample reaches `peak` (silence stays silent).
    static void Normalize(AudioClip& clip, float peak = 0.9f);
    // Frequency of the note `semitones` above A4 (440 Hz).
    static float Note(float semitones) { return 440.f * std::exp2(semitones / 12.f); }
    // Envelope level at time t of a tone lasting `duration`.
    static float EnvelopeAt(const Envelope& e, float t, float duration);
};

} // namespace platform
