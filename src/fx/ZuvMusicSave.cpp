/*
 * Holds the two switches in the engine's state and mirrors them to the preferences; Init must run
 * before the saved values count, and each toggle stores its new value at once.
 */
#include "fx/ZuvMusicSave.h"

#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/storage/Prefs.h"

namespace Zuv {

using platform::Prefs;

ZuvMusicSave::Switches& ZuvMusicSave::switches() {
    return platform::Engine::Current().State<Switches>();
}

void ZuvMusicSave::Init() {
    // With nothing saved the switch is on; a stored value other than 1 means off.
    switches().soundIsOn = Prefs::GetInt(SOUND_ON, 1) == 1;
    switches().musicIsOn = Prefs::GetInt(MUSIC_ON, 1) == 1;
    platform::AudioListener::SetPause(!switches().soundIsOn);
}

void ZuvMusicSave::ToggleSound() {
    switches().soundIsOn = !switches().soundIsOn;
    Prefs::SetInt(SOUND_ON, switches().soundIsOn ? 1 : 0);
}

void ZuvMusicSave::ToggleMusic() {
    switches().musicIsOn = !switches().musicIsOn;
    Prefs::SetInt(MUSIC_ON, switches().musicIsOn ? 1 : 0);
}

} // namespace Zuv
