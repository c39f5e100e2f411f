/*
 * Prepares a session that plays a single level file. The obstacle catalogue is loaded first
 * because the level is checked against it, and only a level without problems goes on to the
 * temporary data folder, the starting save and the override of the designed levels. Each failure
 * prints its reason and returns false.
 */
#include "app/PlayLevel.h"

#include <cstdio>

#include "content/DesignedLevels.h"
#include "content/LevelCheck.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Files.h"
#include "progress/SaveData.h"
#include "progress/ZuvSaver.h"

namespace scenes {

bool PreparePlayLevel(const std::string& file) {
    std::string why;
    auto catalogue = content::ObstacleCatalogue::Load(&why);
    if (!catalogue) {
        std::fprintf(stderr, "vorlix: %s\n", why.c_str());
        return false;
    }
    auto text = content::LevelCheck::ReadLevelFile(file, why);
    if (!text) {
        std::fprintf(stderr, "%s: %s\n", file.c_str(), why.c_str());
        return false;
    }
    Snake::LevelData level;
    const auto problems = content::LevelCheck::CheckText(*text, *catalogue, &level);
    for (const auto& p : problems)
        std::fprintf(stderr, "%s\n", content::LevelCheck::Format(file, p).c_str());
    // Tested after the loop, so one attempt lists all the problems in the file.
    if (!problems.empty()) return false;
    // Must come before the save below, which would otherwise land in the player's own folder.
    if (!platform::DataFolder::UseEphemeral(&why)) {
        std::fprintf(stderr, "vorlix: %s\n", why.c_str());
        return false;
    }
    // The throw-away record starts on the file's own level number, which sets its ring motions.
    Zuv::SaveData start;
    start.m_currentLevel = level.ID;
    if (!Zuv::ZuvSaver::Save(start)) {
        std::fprintf(stderr, "vorlix: cannot write the temporary save\n");
        return false;
    }
    content::DesignedLevels::Override(level);
    return true;
}

} // namespace scenes
