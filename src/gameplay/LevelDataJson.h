// LevelData to and from JSON text, in the stored field names (ID, PipeLength, m_obstacles with pi, bh, p,
// r, di). Designed levels in assets/levels/ are read this way.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "progress/LevelData.h"

namespace Snake {

class LevelDataJson {
public:
    static std::string ToJson(const LevelData& level); // one line
    static std::optional<LevelData> FromJson(std::string_view text, std::string* error = nullptr);
};

} // namespace Snake
