// The sound and music switches, kept in the preferences.
#pragma once

namespace Zuv {

class ZuvMusicSave {
public:
    static constexpr const char* SOUND_ON = "SOUND_ON";
    static constexpr const char* MUSIC_ON = "MUSIC_ON";
    struct Switches {
        bool soundIsOn = true;
        bool musicIsOn = true;
    };
    // The current engine's switches, as last loaded or flipped.
    static Switches& switches();

    // Loads both switches and pauses all audio output exactly when sound is off.
    static void Init();
    static void ToggleSound();
    static void ToggleMusic();
};

} // namespace Zuv
