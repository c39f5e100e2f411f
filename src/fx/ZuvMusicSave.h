// The sound and music switches, kept in the preferences.
#pragma once

namespace Zuv {

class ZuvMusicSave {
public:
    static constexpr const char* SOUND_ON = "SOUND_ON";
    static constexpr const char* MUSIC_ON = "MUSIC_ON";
    static inline bool SoundIsOn = true;
    static inline bool MusicIsOn = true;

    // Loads both switches and pauses all audio output exactly when sound is off.
    static void Init();
    static void ToggleSound();
    static void ToggleMusic();
};

} // namespace Zuv
