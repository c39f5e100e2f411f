// A logo scene's hand-over: on its first frame the screen fades out and the next scene loads behind it.
// Not on the game's path: the boot scenes hand over by themselves. Kept for completeness.
#pragma once
#include <string>

#include "platform/core/Component.h"

namespace Zuv {

class ZuvLogoHandler : public platform::Component {
public:
    static constexpr float FADE_SPEED = 2;
    static constexpr float DIRECT_LOAD_DELAY = 2.15f; // seconds, for LoadLevelByFade

    void Start() override;
    // Waits DIRECT_LOAD_DELAY seconds, then loads the next scene without a fade.
    platform::Routine LoadLevelByFade();

    std::string m_nextScene = "IngameScene";
};

// Plays the logo's sound on its first frame when sound is on.
class BrakkelLogo : public platform::Component {
public:
    void Start() override;
};

} // namespace Zuv
