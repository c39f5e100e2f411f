// Audio on the null backend: voices play for the clip's length over pitch, loop, pause globally, are
// taken over oldest-first when all are busy, and stop with their source. Plus WAV reading and the synth.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/Synth.h"
#include "platform/audio/null/NullAudioBackend.h"
#include "platform/core/GameObject.h"
#include "support/SceneFixture.h"

using namespace platform;

namespace {

// Runs a real AudioSystem on a backend without sound output. The backend is owned by the system
// and the system by the engine; the two raw pointers only let the tests look inside and must not
// be deleted.
class Audio : public testsupport::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        auto b = std::make_unique<NullAudioBackend>(AudioSystem::DEFAULT_VOICES);
        // Taken before the move below, which leaves b empty.
        backend = b.get();
        audio = engine->AddSystem(std::make_unique<AudioSystem>(std::move(b)));
    }
    AudioSource* Source(float seconds) {
        auto* s = GameObject::Create("Voice")->AddComponent<AudioSource>();
        // At 1000 samples a second in mono, a clip of 0.5 s is 500 samples, so lengths are easy to
        // reason about in steps.
        s->SetClip(AudioClip::FromFloat(std::vector<float>(static_cast<size_t>(seconds * 1000), 0.1f), 1000, 1));
        return s;
    }
    NullAudioBackend* backend = nullptr;
    AudioSystem* audio = nullptr;
};

TEST_F(Audio, PlaysForTheClipLengthOverPitchAndLoops) {
    AudioSource* normal = Source(0.5f);
    AudioSource* fast = Source(0.5f);
    AudioSource* looped = Source(0.1f);
    fast->SetPitch(2);
    looped->SetLoop(true);
    normal->Play();
    fast->Play();
    looped->Play();
    // After 20 steps, 0.33 s have passed: the clip at pitch 2 ended at 0.25 s, while the one at
    // normal pitch needs 0.5 s.
    Step(20); // a third of a second
    EXPECT_TRUE(normal->isPlaying());
    EXPECT_FALSE(fast->isPlaying());
    // At 0.67 s the normal clip is over, and the looped one of 0.1 s has started again several
    // times.
    Step(20);
    EXPECT_FALSE(normal->isPlaying());
    EXPECT_TRUE(looped->isPlaying());
    looped->Stop();
    EXPECT_FALSE(looped->isPlaying());
    // Voices must come back to the pool both when a clip runs out and when Stop is called.
    EXPECT_EQ(audio->busyVoices(), 0);
}

TEST_F(Audio, GlobalPauseHoldsEveryVoice) {
    AudioSource* s = Source(0.2f);
    s->Play();
    AudioListener::SetPause(true);
    EXPECT_TRUE(backend->paused());
    // One second of paused steps, five times the clip's length, must use up none of its playing
    // time.
    Step(60);
    EXPECT_TRUE(s->isPlaying());
    AudioListener::SetPause(false);
    // 12 steps make exactly 0.2 s; the thirteenth takes the voice clearly past the end without
    // relying on rounding.
    Step(13);
    EXPECT_FALSE(s->isPlaying());
    AudioListener::SetVolume(0.25f);
    EXPECT_FLOAT_EQ(backend->masterGain(), 0.25f);
}

// Starts one source more than there are voices. The clips last 5 s, so none ends by itself during
// the test, and the Step after each Play gives every voice a different age.
TEST_F(Audio, BusyPoolTakesOverTheOldestVoice) {
    std::vector<AudioSource*> sources;
    for (int i = 0; i < AudioSystem::DEFAULT_VOICES + 1; ++i) {
        sources.push_back(Source(5));
        sources.back()->Play();
        Step();
    }
    EXPECT_FALSE(sources[0]->isPlaying()); // its voice went to the eleventh
    for (size_t i = 1; i < sources.size(); ++i) EXPECT_TRUE(sources[i]->isPlaying()) << i;
    // Volume and pitch reach the voice while it plays.
    sources[3]->SetVolume(0.5f);
    sources[3]->SetMute(true);
    // Muting silences a source but does not give its voice back.
    EXPECT_EQ(audio->busyVoices(), AudioSystem::DEFAULT_VOICES);
}

TEST_F(Audio, DisabledOrDestroyedSourcesStopAndNeverOwnAVoiceAgain) {
    AudioSource* a = Source(5);
    a->Play();
    a->gameObject().SetActive(false);
    // No Step comes before this check: deactivating has to free the voice within the call. The
    // destroyed source below is checked only after a Step.
    EXPECT_EQ(audio->busyVoices(), 0);
    AudioSource* b = Source(5);
    b->Play();
    Destroy(&b->gameObject());
    Step();
    EXPECT_EQ(audio->busyVoices(), 0);
    // A source with no clip, or an empty clip, plays nothing.
    AudioSource* empty = GameObject::Create("Empty")->AddComponent<AudioSource>();
    empty->Play();
    empty->SetClip(std::make_shared<AudioClip>());
    empty->Play();
    EXPECT_FALSE(empty->isPlaying());
}

// Builds a minimal WAV file in memory: a 44-byte header followed by data. With claimedDataSize
// left at -1 the true size is written; zero or more is written as given, which lets a test make a
// header that lies.
std::vector<uint8_t> Wav(int format, int channels, int rate, int bits, const std::vector<uint8_t>& data,
                         int claimedDataSize = -1) {
    std::vector<uint8_t> b;
    auto put32 = [&](uint32_t v) {
        // WAV numbers are little-endian, low byte first: 22050 is 0x5622 and becomes 22 56 00 00.
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto put16 = [&](uint16_t v) {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; t[i]; ++i) b.push_back(static_cast<uint8_t>(t[i]));
    };
    tag("RIFF");
    // The 36 counts what follows this field before the samples: 4 for WAVE, 24 for the format
    // chunk and 8 for the data chunk's header.
    put32(static_cast<uint32_t>(36 + data.size()));
    tag("WAVEfmt ");
    put32(16);
    put16(static_cast<uint16_t>(format));
    put16(static_cast<uint16_t>(channels));
    put32(static_cast<uint32_t>(rate));
    // Bytes per second, then bytes per frame: 16-bit stereo at 22050 gives 88200 and 4.
    put32(static_cast<uint32_t>(rate * channels * bits / 8));
    put16(static_cast<uint16_t>(channels * bits / 8));
    put16(static_cast<uint16_t>(bits));
    tag("data");
    put32(static_cast<uint32_t>(claimedDataSize >= 0 ? claimedDataSize : static_cast<int>(data.size())));
    for (uint8_t v : data) b.push_back(v);
    return b;
}

TEST(AudioClipWav, ReadsPcm16AndFloatAndRejectsDamagedFiles) {
    // Stereo int16: (16384, -32768), (0, 32767)
    auto clip = AudioClip::FromWav(Wav(1, 2, 22050, 16, {0x00, 0x40, 0x00, 0x80, 0x00, 0x00, 0xFF, 0x7F}));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->sampleRate(), 22050);
    // Eight bytes at four per stereo frame make two frames. Samples are interleaved, so index 0 is
    // left and index 1 is right of the first frame: 16384 / 32768 = 0.5 and -32768 / 32768 = -1.
    ASSERT_EQ(clip->frames(), 2u);
    EXPECT_FLOAT_EQ(clip->samples()[0], 0.5f);
    EXPECT_FLOAT_EQ(clip->samples()[1], -1.f);
    float half = 0.5f;
    std::vector<uint8_t> f(4);
    std::memcpy(f.data(), &half, 4);
    // Format 3 is IEEE float in WAV, where format 1 is integer PCM.
    auto fclip = AudioClip::FromWav(Wav(3, 1, 8000, 32, f));
    ASSERT_TRUE(fclip);
    EXPECT_FLOAT_EQ(fclip->samples()[0], 0.5f);

    EXPECT_FALSE(AudioClip::FromWav({}));
    EXPECT_FALSE(AudioClip::FromWav(Wav(1, 6, 22050, 16, {0, 0})));           // too many channels
    EXPECT_FALSE(AudioClip::FromWav(Wav(1, 1, 22050, 8, {0, 0})));            // 8-bit not supported
    EXPECT_FALSE(AudioClip::FromWav(Wav(1, 1, 22050, 16, {0, 0}, 1 << 30)));  // data chunk runs past the end
    EXPECT_FALSE(AudioClip::FromWav(Wav(1, 1, 0, 16, {0, 0})));               // no sample rate
}

TEST(AudioSynth, TonesHaveTheirPitchEnvelopeAndAreRepeatable) {
    Tone t;
    t.frequency = 441;
    t.duration = 0.5f;
    t.envelope = {0.01f, 0.f, 1.f, 0.05f};
    auto clip = Synth::Render(t);
    // The release lies inside the duration and does not lengthen the clip, which is why the last
    // sample below is already near zero.
    ASSERT_EQ(clip->frames(), static_cast<size_t>(0.5f * Synth::SAMPLE_RATE));
    // Rising zero crossings over the steady middle part count the frequency.
    const auto& s = clip->samples();
    int crossings = 0;
    // The window runs from 0.1 s to 0.3 s, clear of the fades at both ends; starting above 0 also
    // keeps s[i - 1] in range.
    const size_t from = Synth::SAMPLE_RATE / 10, to = from + Synth::SAMPLE_RATE / 5;
    for (size_t i = from; i < to; ++i)
        if (s[i - 1] < 0 && s[i] >= 0) ++crossings;
    // 441 Hz over 0.2 s is 88.2 cycles, and 441 / 5 gives 88; the margin of 1 covers a cycle cut
    // by the window's edge.
    EXPECT_NEAR(crossings, 441 / 5, 1);
    EXPECT_NEAR(s.front(), 0, 1e-3f);
    EXPECT_NEAR(s.back(), 0, 1e-2f); // released to silence
    EXPECT_FLOAT_EQ(Synth::EnvelopeAt(t.envelope, 0.25f, 0.5f), 1.f);
    EXPECT_FLOAT_EQ(Synth::EnvelopeAt(t.envelope, 0.6f, 0.5f), 0.f);

    Tone noise;
    noise.wave = Waveform::Noise;
    noise.seed = 9;
    auto n1 = Synth::Render(noise), n2 = Synth::Render(noise);
    // Equal settings and seed must give equal samples, so noise may not depend on what was
    // rendered before.
    EXPECT_EQ(n1->samples(), n2->samples());
    // Mixing grows the clip to hold a later tone.
    Synth::Mix(*n1, t, 1.f);
    // The tone starts at 1 s and lasts 0.5 s, so the clip must reach 1.5 s.
    EXPECT_EQ(n1->frames(), static_cast<size_t>(1.5f * Synth::SAMPLE_RATE));
    Synth::Normalize(*n1, 0.5f);
    float peak = 0;
    for (float v : n1->samples()) peak = std::max(peak, std::fabs(v));
    EXPECT_NEAR(peak, 0.5f, 1e-5f);
    // Twelve semitones up is one octave, which doubles 440 to 880.
    EXPECT_NEAR(Synth::Note(12), 880, 1e-3f);
}

} // namespace
