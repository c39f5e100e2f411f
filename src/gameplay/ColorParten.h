// A named colour pattern for the rings of a level; the pipe skin picks the light or the dark set.
#pragma once
#include <string>
#include <vector>

#include "platform/math/Math.h"

namespace Snake {

struct ColorParten {
    std::string Name;
    std::vector<platform::Color> Colors; // at least one
};

} // namespace Snake
