// The hand-made first levels in assets/levels/ (level01.json is level index 0, and so on). Each file is
// one LevelData record; a missing or broken file is named in one line and its index is generated instead.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "content/ObstacleCatalogue.h"
#include "progress/LevelData.h"

namespace content {

class DesignedLevels {
public:
    // The game ships this many; a designer adds more by adding level31.json and so on.
    static constexpr int SHIPPED_COUNT = 30;

    // "levels/level01.json" for index 0, relative to the assets folder.
    static std::string FileName(int index);
    // Entry i is the designed level of index i, or a record without rings when its file is missing or
    // fails the level checks (which the game then generates).
    static std::vector<Snake::LevelData> Load(const CatalogueDef& catalogue);
    // The list the game scene uses, read once per process (or the one set by Override).
    static const std::vector<Snake::LevelData>& Get();
    // `--play-level FILE`: only this level is designed, at its own index.
    static void Override(const Snake::LevelData& level);
    // Forgets the list, so the next Get reads the files again.
    static void Reload();
    // The designed level of an index, when there is a usable one.
    static std::optional<Snake::LevelData> At(int index);
    static bool IsDesigned(const Snake::LevelData& entry) { return !entry.m_obstacles.empty(); }
};

} // namespace content
