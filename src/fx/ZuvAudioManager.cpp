/*
 * Keeps one manager alive across scenes and plays sounds by name through it. Awake claims the
 * static instance and creates the voices; Play finds the description, lends it the next voice in
 * turn and lets it start the sound. An unknown name plays nothing.
 */
#include "fx/ZuvAudioManager.h"

#include "fx/ZuvMusicSave.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace Zuv {

using namespace platform;

void ZuvAudioManager::Awake() {
    if (instance && instance != this) {
        Destroy(&gameObject()); // a second manager gives way to the first
        return;
    }
    instance = this;
    DontDestroyOnLoad(transform().root() ? &transform().root()->gameObject() : &gameObject());
    AddVoices();
}

void ZuvAudioManager::Start() {
    if (instance && instance != this) return;
    instance = this;
    AddVoices();
}

// Voices are added once, on the manager's own object, none of them playing.
void ZuvAudioManager::AddVoices() {
    // Awake and Start both come here, so a filled list must be left alone.
    if (!m_audioSources.empty()) return;
    m_audioSources.reserve(VOICE_COUNT);
    for (int i = 0; i < VOICE_COUNT; ++i) {
        AudioSource* src = gameObject().AddComponent<AudioSource>();
        src->playOnAwake = false;
        m_audioSources.emplace_back(src);
    }
}

void ZuvAudioManager::OnDestroy() {
    // A duplicate being destroyed must not clear the pointer to the surviving manager.
    if (instance == this) instance = nullptr;
}

void ZuvAudioManager::Play(std::string_view sound, float factor) {
    if (!ZuvMusicSave::switches().soundIsOn || !instance) return;
    ZuvAudioManager& m = *instance;
    for (SoundDesc& desc : m.sounds) {
        if (desc.name != sound) continue;
        if (m.m_audioSources.empty()) return;
        const size_t n = m.m_audioSources.size();
        // The index keeps counting and wraps here: with 10 voices, 12 picks voice 2, whose earlier
        // sound gives way.
        desc.source = m.m_audioSources[static_cast<size_t>(m.m_audioSourceIndex) % n];
        ++m.m_audioSourceIndex;
        desc.Play(VolumeFactor() * factor);
        return;
    }
}

} // namespace Zuv
