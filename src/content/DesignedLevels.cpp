/*
 * Keeps one process-wide list of designed levels, indexed by level number. Get fills it on first
 * use by loading the ring catalogue and running each level file through LevelCheck, while Override
 * and Reload replace or drop it. An entry without rings marks an index that has no designed level,
 * and At turns that into an empty result.
 */
#include "content/DesignedLevels.h"

#include <algorithm>
#include <cstdio>

#include "content/LevelCheck.h"
#include "platform/core/Log.h"
#include "platform/core/Notice.h"
#include "platform/storage/Files.h"
#include "platform/storage/Paths.h"
#include "platform/storage/Resources.h"

namespace content {

namespace {
// Unset means not read yet; set but empty means the catalogue failed to load, and Get does not try
// again until Reload.
std::optional<std::vector<Snake::LevelData>> g_levels;

// The highest NN of levelNN.json in the folder, so a designer's extra files extend the list.
int HighestFile() {
    int highest = 0;
    for (const std::string& name :
         platform::Files::List(platform::Resources::FullPath("levels"), "level*.json")) {
        int n = 0;
        char tail = 0;
        // The last letter is read with %c because sscanf does not report whether literal text
        // after the final conversion matched: "level31.json" gives 2 conversions and tail 'n'. The
        // 999 cap bounds the list Load allocates.
        if (std::sscanf(name.c_str(), "level%d.jso%c", &n, &tail) == 2 && tail == 'n' && n <= 999)
            highest = std::max(highest, n);
    }
    return highest;
}
} // namespace

std::string DesignedLevels::FileName(int index) {
    char name[32];
    std::snprintf(name, sizeof name, "levels/level%02d.json", index + 1);
    return name;
}

std::vector<Snake::LevelData> DesignedLevels::Load(const CatalogueDef& catalogue) {
    // A gap in the numbering still gets an entry: with level32.json but no level31.json the count
    // is 32, and index 30 is reported as missing.
    const int count = std::max(SHIPPED_COUNT, HighestFile());
    std::vector<Snake::LevelData> levels(static_cast<size_t>(count));
    if (!platform::Files::IsDirectory(platform::Resources::FullPath("levels"))) {
        platform::Notice::Say("assets/levels/ is missing; every level is generated");
        return levels;
    }
    for (int i = 0; i < count; ++i) {
        const std::string name = FileName(i);
        const std::string shown = "assets/" + name;
        auto fallback = [&](const std::string& why) {
            platform::Notice::Say(platform::Str(why, "; level ", i + 1, " is generated instead"));
        };
        auto text = platform::Resources::LoadText(name);
        if (!text) {
            fallback(shown + " is missing");
            continue;
        }
        Snake::LevelData level;
        auto problems = LevelCheck::CheckText(*text, catalogue, &level);
        // File numbers count from 1 and IDs from 0, so level03.json must hold ID 2.
        if (problems.empty() && level.ID != i)
            problems.push_back({-1, platform::Str("\"ID\" is ", level.ID, " but the file is for index ", i)});
        if (!problems.empty()) {
            std::string line = LevelCheck::Format(shown, problems.front());
            if (problems.size() > 1) line += platform::Str(" (and ", problems.size() - 1, " more)");
            fallback(line);
            continue;
        }
        levels[static_cast<size_t>(i)] = std::move(level);
    }
    return levels;
}

const std::vector<Snake::LevelData>& DesignedLevels::Get() {
    if (!g_levels) {
        std::string why;
        auto catalogue = ObstacleCatalogue::Load(&why);
        // Without a catalogue there is nothing to check the files against, nor any ring to show.
        g_levels = catalogue ? Load(*catalogue) : std::vector<Snake::LevelData>{};
    }
    return *g_levels;
}

void DesignedLevels::Override(const Snake::LevelData& level) {
    // The list is just long enough for the level: ID 4 gives five entries, the first four without
    // rings.
    std::vector<Snake::LevelData> only(static_cast<size_t>(std::max(level.ID, 0)) + 1);
    only.back() = level;
    g_levels = std::move(only);
}

void DesignedLevels::Reload() {
    g_levels.reset();
}

std::optional<Snake::LevelData> DesignedLevels::At(int index) {
    const auto& all = Get();
    if (index < 0 || index >= static_cast<int>(all.size()) || !IsDesigned(all[static_cast<size_t>(index)]))
        return std::nullopt;
    return all[static_cast<size_t>(index)];
}

} // namespace content
