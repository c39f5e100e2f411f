/*
 * Keeps the sound and vibration switches as integer preferences that count as on until something
 * is stored, and passes store and vibration requests to the device layer.
 */
#include "ui/MenuServices.h"

#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/storage/Prefs.h"

namespace Zuv {

using platform::Prefs;

bool MenuServices::SoundIsOn() { return Prefs::GetInt(SOUND_ON, 1) == 1; }

void MenuServices::ToggleSound() {
    bool on = !SoundIsOn();
    Prefs::SetInt(SOUND_ON, on ? 1 : 0);
    // An unset hook is an empty std::function, which tests false here; calling it would throw. The
    // value is negated because the hook takes "paused", not "on".
    if (auto& pause = hooks().setAudioPaused) pause(!on);
}

bool MenuServices::IsVibrateOn() { return Prefs::GetInt(ZUV_VIBRATE, 1) == 1; }

void MenuServices::SwitchVibrate() {
    Prefs::SetInt(ZUV_VIBRATE, Prefs::GetInt(ZUV_VIBRATE, 1) != 1 ? 1 : 0);
    if (IsVibrateOn()) platform::Device::Get().Vibrate();
}

std::string MenuServices::StoreLink() {
    std::string link = VORLIX_STORE_LINK_FORMAT;
    if (size_t at = link.find("{0}"); at != std::string::npos) link.replace(at, 3, VORLIX_PACKAGE_ID);
    return link;
}

void MenuServices::RateUs() { platform::Device::Get().OpenURL(StoreLink()); }

MenuServices::Hooks& MenuServices::hooks() {
    return platform::Engine::Current().State<Hooks>();
}

} // namespace Zuv
