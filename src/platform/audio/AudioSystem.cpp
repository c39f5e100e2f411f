/*
 * Lends the backend's voices to sources and records who holds each one. Play picks a voice, stores
 * its owner and a rising serial, and returns the index. Later calls pass index and owner together,
 * and Owns rejects them once the voice has gone to another owner. Whether a voice is still
 * sounding is asked of the backend, which EndFrame supplies with elapsed time.
 */
#include "platform/audio/AudioSystem.h"

#include <cstdlib>
#include <filesystem>

#include "platform/audio/AudioListener.h"
#include "platform/audio/null/NullAudioBackend.h"
#include "platform/audio/openal/OpenALAudioBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace platform {

// m_backend is declared before m_voices, so it is ready when voiceCount() is read. The pool
// follows the backend's real count, which may be lower than the number asked for.
AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend)
    : m_backend(backend ? std::move(backend) : std::make_unique<NullAudioBackend>(DEFAULT_VOICES)),
      m_voices(static_cast<size_t>(m_backend->voiceCount())) {
    // Brings the new backend in line with settings made before this system existed.
    SetPaused(AudioListener::pause());
    SetMasterVolume(AudioListener::volume());
}

namespace {
// A sound server socket or a sound card: without either, opening OpenAL only makes ALSA print errors.
bool MaySoundExist() {
#ifdef __EMSCRIPTEN__
    return true; // the page's Web Audio, started by the first touch, click or key
#endif
    namespace fs = std::filesystem;
    // With an error_code, exists() reports a failed lookup as false instead of throwing.
    std::error_code ec;
    if (std::getenv("PULSE_SERVER") || fs::exists("/dev/snd", ec)) return true;
    const char* run = std::getenv("XDG_RUNTIME_DIR");
    return run && (fs::exists(fs::path(run) / "pulse" / "native", ec) || fs::exists(fs::path(run) / "pipewire-0", ec));
}
} // namespace

std::unique_ptr<AudioSystem> AudioSystem::CreateDefault(bool mute, int voices) {
    if (!mute && !MaySoundExist()) {
        Log::Warning("No sound card or sound server found; playing without sound");
        mute = true;
    }
    if (!mute) {
        if (auto al = OpenALAudioBackend::Create(voices)) return std::make_unique<AudioSystem>(std::move(al));
        Log::Warning("No audio device could be opened; playing without sound");
    }
    return std::make_unique<AudioSystem>(std::make_unique<NullAudioBackend>(voices));
}

AudioSystem* AudioSystem::Get() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->GetSystem<AudioSystem>() : nullptr;
}

// The range check comes first, so the -1 of a source without a voice never reaches the array.
bool AudioSystem::Owns(int voice, const AudioSource* owner) const {
    return voice >= 0 && voice < static_cast<int>(m_voices.size()) && m_voices[static_cast<size_t>(voice)].owner == owner;
}

int AudioSystem::Play(const AudioSource* owner, const AudioClip& clip, float gain, float pitch, bool loop) {
    if (clip.frames() == 0 || m_voices.empty()) return -1;
    int pick = -1;
    for (int i = 0; i < static_cast<int>(m_voices.size()); ++i)
        if (!m_backend->IsPlaying(i)) {
            pick = i;
            break;
        }
    if (pick < 0) {
        // All busy: take over the voice that started first.
        pick = 0;
        // The lowest serial started earliest: with serials 7, 5 and 9, voice 1 is taken. Looping
        // voices can be taken too.
        for (int i = 1; i < static_cast<int>(m_voices.size()); ++i)
            if (m_voices[static_cast<size_t>(i)].startSerial < m_voices[static_cast<size_t>(pick)].startSerial) pick = i;
    }
    // Overwriting the owner is what cuts off the previous holder; its later Stop or SetGain fails
    // the Owns check.
    m_voices[static_cast<size_t>(pick)] = {owner, ++m_serial};
    m_backend->Play(pick, clip, gain, pitch, loop);
    return pick;
}

void AudioSystem::Stop(int voice, const AudioSource* owner) {
    if (!Owns(voice, owner)) return;
    m_backend->Stop(voice);
    // Without an owner, a second Stop from the same source does nothing, even if the index is
    // still remembered.
    m_voices[static_cast<size_t>(voice)].owner = nullptr;
}

bool AudioSystem::IsPlaying(int voice, const AudioSource* owner) const {
    return Owns(voice, owner) && m_backend->IsPlaying(voice);
}

void AudioSystem::SetGain(int voice, const AudioSource* owner, float gain) {
    if (Owns(voice, owner)) m_backend->SetGain(voice, gain);
}

void AudioSystem::SetPitch(int voice, const AudioSource* owner, float pitch) {
    if (Owns(voice, owner)) m_backend->SetPitch(voice, pitch);
}

void AudioSystem::SetPaused(bool paused) {
    m_paused = paused;
    m_backend->SetPaused(paused);
}

void AudioSystem::SetMasterVolume(float v) {
    m_master = std::max(v, 0.f);
    m_backend->SetMasterGain(m_master);
}

int AudioSystem::busyVoices() const {
    int n = 0;
    // Paused voices count as busy, since the backend reports them as playing.
    for (int i = 0; i < static_cast<int>(m_voices.size()); ++i) n += m_backend->IsPlaying(i) ? 1 : 0;
    return n;
}

void AudioSystem::EndFrame() {
    m_backend->Update(Time().unscaledDeltaTime);
}

} // namespace platform
