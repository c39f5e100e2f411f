// One digit of the level number, built from boxes; the snake knocks it loose once.
#pragma once
#include <vector>

#include "gameplay/GravityLevelText.h"
#include "platform/core/Component.h"

namespace Snake {

class SDNumber : public platform::Component {
public:
    void ActiveNumber();

    int m_number = 0; // the digit it shows
    std::vector<platform::Ref<GravityLevelText>> m_boxes;
    bool m_activated = false;
};

} // namespace Snake
