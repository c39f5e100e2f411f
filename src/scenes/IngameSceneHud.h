// Builds the run's screen overlay and its floating texts for the game scene.
#pragma once
#include "platform/core/GameObject.h"

namespace Snake {
class SDLevelManager;
}
namespace Zuv {
class ZuvTextPopupHandler;
}

namespace scenes {

struct RunOverlay {
    platform::Transform* hud = nullptr;        // the run canvas
    platform::GameObject* levelUpBanner = nullptr; // "Level UP" / "Gain Size", shown by the snake
};

// Sets the run controller's labels, panels, slider and meter.
RunOverlay BuildRunOverlay(platform::Transform& root, Snake::SDLevelManager& lm);
Zuv::ZuvTextPopupHandler* BuildTextPopups(platform::Transform& root);

} // namespace scenes
