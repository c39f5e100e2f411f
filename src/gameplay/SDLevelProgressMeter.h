// The size-step meter on the win panel: rests half a second, then fills toward the share of the current
// size step reached, and announces a level-up when the step is complete.
#pragma once
#include "platform/core/Component.h"

namespace platform {
class Image;
class Label;
} // namespace platform
namespace Zuv {
class CombineEffect;
}

namespace Snake {

class SDLevelProgressMeter : public platform::Component {
public:
    void UpdateInfo(bool setUp);
    bool IsFinished() const;
    void Update() override;
    float Fill() const;

    platform::Ref<platform::Label> m_nextLevelNumberText;
    platform::Ref<platform::Label> m_levelUpText;
    platform::Ref<Zuv::CombineEffect> m_levelUpEffect;
    platform::Ref<platform::Image> m_meter;
    float m_desiredAmount = 0;
    float m_timer = 0; // seconds since the last UpdateInfo while shown
};

} // namespace Snake
