// The progress bar shown while running: the level number and a fill that follows the rings passed.
#pragma once
#include "platform/core/Component.h"

namespace platform {
class Image;
class Label;
} // namespace platform

namespace Snake {

class SDLevelSlider : public platform::Component {
public:
    void SetCurrentLevel(int lvl);
    void SetDesiredAmount(float desiredAmount) { m_desiredAmount = desiredAmount; }
    void Update() override;
    float Fill() const;

    platform::Ref<platform::Image> m_slider;
    platform::Ref<platform::Label> m_currLevelText;
    float m_desiredAmount = 0;
};

} // namespace Snake
