// Plays sounds by name from anywhere through a small ring of voices, so overlapping effects do not cut
// each other off. One manager lives for the whole application.
#pragma once
#include <string_view>
#include <vector>

#include "fx/SoundDesc.h"
#include "platform/core/Component.h"

namespace Zuv {

class ZuvAudioManager : public platform::Component {
public:
    static constexpr int VOICE_COUNT = 10;
    static float VolumeFactor() { return 1; } // every sound at its own volume
    static inline ZuvAudioManager* instance = nullptr;

    // Plays the named sound at factor times its volume, when sound is on and a manager exists.
    static void Play(std::string_view sound, float factor);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    std::vector<SoundDesc> sounds;
    std::vector<platform::Ref<platform::AudioSource>> m_audioSources;
    int m_audioSourceIndex = 0;

private:
    void AddVoices();
};

// Button clicks of the promotion pages and the rating menu.
struct ZuvSoundManager {
    static void Click() { ZuvAudioManager::Play("Click", 1); }
};

} // namespace Zuv
