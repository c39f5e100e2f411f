// Watches the screen until the platform's splash image is gone: it reads back the middle of the bottom
// row once per frame, and the first screen pixel whose red is full (the logo scene's white) ends the
// wait. Without pixels to read (the null renderer) there is no splash, so the wait ends at once.
#pragma once
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Texture.h"

namespace Zuv {

class SplashGoneDetector : public platform::Component {
public:
    void Start() override;

    std::vector<std::function<void()>> onSplashScreenHidden;
    bool splashScreenHidden = false;
    platform::TexturePtr tex; // the probed pixel, 1x1

private:
    platform::Routine Probe();
    bool ProbePixel();                // true when the pixel's red channel is full
    platform::Texture m_screen{1, 1}; // reused for the read-back
};

} // namespace Zuv
