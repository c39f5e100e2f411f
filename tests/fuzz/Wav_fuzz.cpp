// Feeds arbitrary bytes to the WAV reader. For any input it ends without reading past the bytes, and a
// clip it returns has a sane rate, one or two channels and only finite samples.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace {
void Require(bool ok) {
    if (!ok) std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    auto clip = platform::AudioClip::FromWav(bytes);
    if (!clip) return 0;
    Require(clip->sampleRate() >= 1000 && clip->sampleRate() <= 192000);
    Require(clip->channels() == 1 || clip->channels() == 2);
    for (float s : clip->samples())
        Require(std::isfinite(s));
    std::vector<int16_t> pcm;
    clip->ToInt16(pcm);
    Require(pcm.size() == clip->samples().size());
    return 0;
}
