/*
 * Moves a logo scene on to m_nextScene, through FadeOutScreen in Start or by a plain timed load in
 * LoadLevelByFade, and plays the logo's sound.
 */
#include "services/ZuvLogoHandler.h"

#include "fx/FadeOutScreen.h"
#include "fx/ZuvMusicSave.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace Zuv {

void ZuvLogoHandler::Start() {
    // The fade does the loading, so a null instance means no scene change from here.
    if (FadeOutScreen* fade = FadeOutScreen::Instance()) fade->LoadScene(m_nextScene, FADE_SPEED);
}

platform::Routine ZuvLogoHandler::LoadLevelByFade() {
    co_await platform::WaitSeconds(DIRECT_LOAD_DELAY);
    platform::Engine::Current().scenes().LoadScene(m_nextScene);
}

void BrakkelLogo::Start() {
    if (!ZuvMusicSave::switches().soundIsOn) return;
    if (auto* voice = gameObject().GetComponent<platform::AudioSource>()) voice->Play();
}

} // namespace Zuv
