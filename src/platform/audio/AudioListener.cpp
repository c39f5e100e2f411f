#include "platform/audio/AudioListener.h"

#include <algorithm>

#include "platform/audio/AudioSystem.h"

namespace platform {

namespace {
bool g_paused = false;
float g_volume = 1;
} // namespace

void AudioListener::SetPause(bool paused) {
    g_paused = paused;
    if (AudioSystem* a = AudioSystem::Get()) a->SetPaused(paused);
}

bool AudioListener::pause() { return g_paused; }

void AudioListener::SetVolume(float volume) {
    g_volume = std::clamp(volume, 0.f, 1.f);
    if (AudioSystem* a = AudioSystem::Get()) a->SetMasterVolume(g_volume);
}

float AudioListener::volume() { return g_volume; }

} // namespace platform
