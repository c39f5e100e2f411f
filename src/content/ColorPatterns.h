// The ring colour patterns for light and dark pipe skins. None comes near the deadly red.
#pragma once
#include <vector>

#include "gameplay/ColorParten.h"

namespace content {

class ColorPatterns {
public:
    static const std::vector<Snake::ColorParten>& Light();
    static const std::vector<Snake::ColorParten>& Dark();
};

} // namespace content
