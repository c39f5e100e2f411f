// A flipbook: shows its sprites in turn, a fixed time each; without looping it switches itself off after
// the last one (which stays shown).
// Not reached by the game's flow (see docs/unreached.md); it would serve flipbook animations drawn as
// frames, such as a spinner.
#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/Image.h"

namespace Zuv {

class ZuvSpriteAnimation : public platform::Component {
public:
    void OnEnable() override;
    void Update() override;

    platform::Ref<platform::Image> m_spriteRender; // taken from its object when not set
    float m_timer = 0.1f;                          // seconds per frame
    bool m_loop = false;
    std::vector<platform::SpritePtr> m_list;
    float m_time = 0; // left of the current frame
    int m_currentFrame = 0;

private:
    void Show(int frame);
};

} // namespace Zuv
