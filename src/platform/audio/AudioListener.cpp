/*
 * Stores pause and volume in the current session's state, then forwards them to the audio system
 * if there is one; a new AudioSystem reads both back in its constructor.
 */
#include "platform/audio/AudioListener.h"

#include <algorithm>

#include "platform/audio/AudioSystem.h"
#include "platform/core/SessionState.h"

namespace platform {

namespace {
struct Settings {
    bool paused = false;
    float volume = 1;
};
Settings& Session() { return SessionState::Current().Get<Settings>(); }
} // namespace

void AudioListener::SetPause(bool paused) {
    Session().paused = paused;
    if (AudioSystem* a = AudioSystem::Get()) a->SetPaused(paused);
}

bool AudioListener::pause() { return Session().paused; }

void AudioListener::SetVolume(float volume) {
    // Stored and forwarded after clamping: 1.5 becomes 1.
    Session().volume = std::clamp(volume, 0.f, 1.f);
    if (AudioSystem* a = AudioSystem::Get()) a->SetMasterVolume(Session().volume);
}

float AudioListener::volume() { return Session().volume; }

} // namespace platform
