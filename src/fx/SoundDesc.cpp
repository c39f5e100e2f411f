/*
 * Plays the clip on the assigned voice, with volume and pitch drawn anew at each call.
 */
#include "fx/SoundDesc.h"

#include "platform/math/Random.h"

namespace Zuv {

using platform::Random;

void SoundDesc::Play(float vFactor) {
    if (!source) return;
    // A variance of 0.2 scales the volume by 0.9 to 1.1.
    source->SetVolume(volume * (1 + Random::Range(-volumeVariance / 2, volumeVariance / 2)) * vFactor);
    source->SetClip(clip);
    source->SetPitch(pitch * (1 + Random::Range(-pitchVariance / 2, pitchVariance / 2)));
    source->Play();
}

} // namespace Zuv
