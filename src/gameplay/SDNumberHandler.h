// Builds the level number from digit templates around the pipe at the start of the track.
#pragma once
#include <array>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Prefab.h"
#include "platform/render/Material.h"

namespace Snake {

class SDNumberHandler : public platform::Component {
public:
    // Digits 29 degrees apart around the pipe, centred on roll 0, most significant first.
    void CreateNumber(int number, platform::Color c);
    // Least significant first; empty for number <= 0.
    static std::vector<int> GetDigits(int number);
    void PrintDigits() const;

    std::array<platform::Prefab, 10> m_numbers; // digit templates, index = digit
    int m_levelNumber = 0;
    platform::Ref<platform::Transform> m_numberHolder;
    platform::MaterialPtr m_digitMat; // shared by every digit box
};

} // namespace Snake
