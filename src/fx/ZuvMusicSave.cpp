#include "fx/ZuvMusicSave.h"

#include "platform/audio/AudioListener.h"
#include "platform/storage/Prefs.h"

namespace Zuv {

using platform::Prefs;

void ZuvMusicSave::Init() {
    SoundIsOn = Prefs::GetInt(SOUND_ON, 1) == 1;
    MusicIsOn = Prefs::GetInt(MUSIC_ON, 1) == 1;
    platform::AudioListener::SetPause(!SoundIsOn);
}

void ZuvMusicSave::ToggleSound() {
    SoundIsOn = !SoundIsOn;
    Prefs::SetInt(SOUND_ON, SoundIsOn ? 1 : 0);
}

void ZuvMusicSave::ToggleMusic() {
    MusicIsOn = !MusicIsOn;
    Prefs::SetInt(MUSIC_ON, MusicIsOn ? 1 : 0);
}

} // namespace Zuv
