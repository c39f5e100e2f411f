// One named sound of the sound table: clip, volume and pitch with their random spread.
#pragma once
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"

namespace Zuv {

struct SoundDesc {
    std::string name; // compared exactly, case matters
    platform::AudioClipPtr clip;
    float volume = 1;
    float volumeVariance = 0; // relative spread
    float pitch = 1;
    float pitchVariance = 0;                     // relative spread
    platform::Ref<platform::AudioSource> source; // the voice it was last given

    void Play(float vFactor);
};

} // namespace Zuv
