/*
 * Renders tones into clips. For each sample, Mix takes the swept pitch, advances the phase, shapes
 * the wave, smooths it, applies the envelope and adds the result to what the clip already holds.
 * Overlapping tones can sum past 1, so Normalize belongs after the last Mix.
 */
#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>

namespace platform {

// With the default envelope and a duration of 0.2, t = 0.03 is halfway through the decay and gives
// 0.85; t = 0.16 is halfway through the release and gives 0.35.
float Synth::EnvelopeAt(const Envelope& e, float t, float duration) {
    if (t < 0 || t >= duration) return 0;
    float level;
    if (e.attack > 0 && t < e.attack)
        level = t / e.attack;
    else if (e.decay > 0 && t < e.attack + e.decay)
        level = 1.f + (e.sustain - 1.f) * ((t - e.attack) / e.decay);
    else
        level = e.sustain;
    const float releaseStart = duration - e.release;
    // The release scales the current level, so a tone too short to finish its attack or decay
    // still fades to zero.
    if (e.release > 0 && t > releaseStart) level *= std::max(0.f, (duration - t) / e.release);
    return level;
}

void Synth::Mix(AudioClip& into, const Tone& tone, float atSeconds) {
    const int rate = into.sampleRate();
    const int ch = into.channels();
    const auto start = static_cast<size_t>(std::max(0.f, atSeconds) * rate);
    const auto count = static_cast<size_t>(std::max(0.f, tone.duration) * rate);
    auto& s = into.samples();
    if (s.size() < (start + count) * static_cast<size_t>(ch)) s.resize((start + count) * static_cast<size_t>(ch), 0.f);

    const double twoPi = 6.283185307179586;
    // A floor of 1 Hz keeps the ratio f1 / f0 finite.
    const float f0 = std::max(tone.frequency, 1.f);
    const float f1 = tone.endFrequency > 0 ? tone.endFrequency : f0;
    double phase = 0;
    uint32_t rng = tone.seed ? tone.seed : 1;
    float smooth = 0;
    // An alpha of 1 makes smooth equal to v, which turns the filter off.
    const float alpha = tone.lowPassHz > 0 ? 1.f - std::exp(-static_cast<float>(twoPi) * tone.lowPassHz / rate) : 1.f;
    for (size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / rate;
        const float k = tone.duration > 0 ? t / tone.duration : 0;
        // Equal times give equal ratios: a sweep from 440 to 880 Hz passes about 622 Hz midway.
        float f = f0 * std::pow(f1 / f0, k);
        if (tone.vibratoHz > 0) f *= std::exp2(tone.vibratoSemitones / 12.f * std::sin(static_cast<float>(twoPi) * tone.vibratoHz * t));
        // Adding up phase keeps the wave continuous while the frequency changes; wrapping it to
        // [0, 1) preserves precision in long tones.
        phase += f / rate;
        phase -= std::floor(phase);
        const float p = static_cast<float>(phase);
        float v = 0;
        switch (tone.wave) {
        case Waveform::Sine: v = std::sin(static_cast<float>(twoPi) * p); break;
        case Waveform::Square: v = p < 0.5f ? 0.8f : -0.8f; break;
        case Waveform::Triangle: v = 4.f * std::fabs(p - 0.5f) - 1.f; break;
        case Waveform::Saw: v = 2.f * p - 1.f; break;
        case Waveform::Noise:
            rng = rng * 1664525u + 1013904223u;
            // The upper 24 bits, divided by 2^23, give a value in [-1, 1).
            v = static_cast<float>(rng >> 8) / 8388608.f - 1.f;
            break;
        }
        smooth += alpha * (v - smooth);
        const float out = smooth * tone.volume * EnvelopeAt(tone.envelope, t, tone.duration);
        for (int c = 0; c < ch; ++c) s[(start + i) * static_cast<size_t>(ch) + static_cast<size_t>(c)] += out;
    }
}

AudioClipPtr Synth::Render(const Tone& tone, int sampleRate) {
    auto clip = std::make_shared<AudioClip>(sampleRate, 1);
    Mix(*clip, tone, 0);
    return clip;
}

void Synth::Normalize(AudioClip& clip, float peak) {
    float m = 0;
    for (float v : clip.samples()) m = std::max(m, std::fabs(v));
    // Near silence is left alone, as dividing by such a small peak would blow it up.
    if (m <= 1e-6f) return;
    const float k = peak / m;
    for (float& v : clip.samples()) v *= k;
}

} // namespace platform
