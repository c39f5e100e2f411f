/*
 * Fills the game's sound table on first use: each name gets its wav if one can be read, otherwise
 * a clip built in code from a few tones. Note makes a tone, Synthesise picks the recipe for a
 * name, and Mix lays the tones on one clip at their start times and levels the result. GameSounds
 * then adds the volume and variance settings, and later calls hand back the same table.
 */
#include "scenes/IngameSceneSounds.h"

#include <string>

#include "platform/audio/Synth.h"
#include "platform/core/Notice.h"
#include "platform/storage/Resources.h"

namespace scenes {

using namespace platform;

namespace {

AudioClipPtr Mix(std::initializer_list<std::pair<Tone, float>> parts) {
    auto clip = AudioClip::FromFloat({}, Synth::SAMPLE_RATE, 1);
    for (const auto& [tone, at] : parts)
        Synth::Mix(*clip, tone, at);
    // Levelled once, after the last tone is in, so one target holds for the whole clip however
    // many tones overlap.
    Synth::Normalize(*clip, 0.8f);
    return clip;
}

Tone Note(Waveform w, float semis, float dur, float vol = 0.5f) {
    Tone t;
    t.wave = w;
    t.frequency = Synth::Note(semis);
    t.duration = dur;
    t.volume = vol;
    return t;
}

AudioClipPtr Synthesise(const std::string& name) {
    if (name.rfind("Perfect", 0) == 0) {
        // A bright two-note chime that climbs a major scale with the streak.
        static const int SCALE[8] = {0, 2, 4, 5, 7, 9, 11, 12};
        // The last character picks the step, clamped to 1..8 to stay inside SCALE. Perfect3 gives
        // d = 3, SCALE[2] = 4 and root 7, then a second note twelve semitones up at 19.
        const int d = std::max(1, std::min(8, name.back() - '0'));
        const float root = 3.f + static_cast<float>(SCALE[d - 1]);
        return Mix({{Note(Waveform::Triangle, root, 0.12f), 0.f},
                    {Note(Waveform::Sine, root + 12, 0.22f, 0.4f), 0.06f}});
    }
    if (name == "Click") return Mix({{Note(Waveform::Square, 15, 0.04f, 0.3f), 0.f}});
    if (name == "EatDiamond")
        return Mix({{Note(Waveform::Sine, 19, 0.08f), 0.f}, {Note(Waveform::Sine, 26, 0.16f), 0.05f}});
    // The first three notes last 0.18 s but the next starts 0.15 s later, so they overlap
    // slightly; the last ends at 0.95 s.
    if (name == "Win")
        return Mix({{Note(Waveform::Triangle, 3, 0.18f), 0.f},
                    {Note(Waveform::Triangle, 7, 0.18f), 0.15f},
                    {Note(Waveform::Triangle, 10, 0.18f), 0.3f},
                    {Note(Waveform::Triangle, 15, 0.5f), 0.45f}});
    if (name == "Collide") {
        Tone t = Note(Waveform::Square, -17, 0.18f, 0.5f);
        t.endFrequency = Synth::Note(-29);
        return Mix({{t, 0.f}});
    }
    if (name == "FireModeHit" || name == "FireBurn") {
        Tone noise = Note(Waveform::Noise, 0, name == "FireBurn" ? 0.35f : 0.25f, 0.6f);
        noise.lowPassHz = name == "FireBurn" ? 1800.f : 3500.f;
        Tone thump = Note(Waveform::Sine, -21, 0.2f, 0.6f);
        thump.endFrequency = Synth::Note(-33);
        return Mix({{noise, 0.f}, {thump, 0.f}});
    }
    if (name == "NumberHit") {
        Tone t = Note(Waveform::Triangle, -5, 0.12f, 0.5f);
        t.endFrequency = Synth::Note(-12);
        return Mix({{t, 0.f}});
    }
    // A name with neither a recipe here nor a readable wav keeps a null clip, so a name added to
    // the table needs one of the two.
    return nullptr;
}

} // namespace

const std::vector<Zuv::SoundDesc>& GameSounds() {
    static const std::vector<Zuv::SoundDesc> table = [] {
        std::vector<std::string> names = {"Click",       "EatDiamond", "Win",      "Collide",
                                          "FireModeHit", "FireBurn",   "NumberHit"};
        for (int d = 1; d <= 8; ++d)
            names.push_back("Perfect" + std::to_string(d));
        std::vector<Zuv::SoundDesc> out;
        for (const std::string& n : names) {
            Zuv::SoundDesc s;
            s.name = n;
            if (auto bytes = Resources::LoadBytes("sounds/" + n + ".wav")) {
                s.clip = AudioClip::FromWav(*bytes);
                if (!s.clip) Notice::Say("assets/sounds/" + n + ".wav cannot be read; a made-up sound plays instead");
            }
            if (!s.clip) s.clip = Synthesise(n);
            s.volume = n == "Click" ? 0.6f : 0.9f;
            // The Perfect chimes vary in neither volume nor pitch, which keeps the climbing scale
            // in tune.
            s.volumeVariance = n.rfind("Perfect", 0) == 0 ? 0.f : 0.1f;
            s.pitchVariance = (n == "Collide" || n == "NumberHit" || n == "FireModeHit") ? 0.15f : 0.f;
            out.push_back(std::move(s));
        }
        return out;
    }();
    return table;
}

} // namespace scenes
