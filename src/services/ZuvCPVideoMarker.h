// Carries the corner banner's video along with a point of the scene: every frame the banner's video
// holder takes this marker's screen position, rotation and scale.
// Not reached by the game's flow (see docs/unreached.md); it would serve a cross-promotion video banner
// that moves with a point of the 3D scene.
#pragma once
#include "platform/core/Component.h"

namespace platform {
class Canvas;
}

namespace Zuv {

class ZuvCPVideoMarker : public platform::Component {
public:
    platform::Ref<platform::Canvas> m_canvas; // its camera converts positions; set in the scene

    void Update() override;
};

} // namespace Zuv
