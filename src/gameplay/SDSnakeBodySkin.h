// Shows the look of the selected snake skin on one body segment.
#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace Snake {

class SDSnakeBodySkin : public platform::Component {
public:
    void UpdateSkin();

    int m_currentSkin = -1;
    std::vector<platform::Ref<platform::GameObject>> m_skins; // one per snake skin index
};

} // namespace Snake
