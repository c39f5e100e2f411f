/*
 * Each command first builds a ring catalogue in the current engine through LoadCatalogue, then
 * prints from it or hands it to a generator or test tool. Failures of the catalogue or of level
 * building go to stderr, which keeps `out` to JSON lines. The return values are process exit
 * codes: 0 for success, 1 for a failure and 2 for a negative level index.
 */
#include "content/LevelDump.h"

#include <nlohmann/json.hpp>

#include <string>

#include "content/DesignedLevels.h"
#include "content/RingRecipes.h"
#include "gameplay/LevelDataJson.h"
#include "gameplay/SDLevelEntity.h"
#include "gameplay/SDObstacle.h"
#include "gameplay/SDObstacleResources.h"
#include "gameplay/TestObstacleDis.h"
#include "gameplay/TestRandom.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/GameObject.h"

namespace content {

namespace {
// Prints the reason itself before returning null, so callers have nothing to add and just return
// 1.
Snake::SDObstacleResources* LoadCatalogue(std::FILE* err) {
    auto* res = platform::GameObject::Create("ObstacleResources")->AddComponent<Snake::SDObstacleResources>();
    std::string why;
    if (!RingRecipes::InstallFromAssets(*res, &why)) {
        std::fprintf(err, "vorlix: %s\n", why.c_str());
        return nullptr;
    }
    return res;
}
} // namespace

int LevelDump::DumpLevel(int id, std::FILE* out) {
    if (id < 0) {
        std::fprintf(stderr, "vorlix: level index must be 0 or more\n");
        return 2;
    }
    auto* res = LoadCatalogue(stderr);
    if (!res) return 1;
    auto print = [&](const Snake::LevelData& level, bool designed) {
        // The level goes through its own JSON text and is parsed again, so "designed" can be added
        // to the same fields ToJson writes.
        nlohmann::json j = nlohmann::json::parse(Snake::LevelDataJson::ToJson(level));
        j["designed"] = designed;
        std::fprintf(out, "%s\n", j.dump().c_str());
        return 0;
    };
    // Designed levels come first; BuildLevel runs just for an index without a usable one.
    if (auto designed = DesignedLevels::At(id)) return print(*designed, true);
    std::string why;
    auto level = Snake::SDLevelEntity::BuildLevel(id, *res, &why);
    if (!level) {
        std::fprintf(stderr, "vorlix: %s\n", why.c_str());
        return 1;
    }
    return print(*level, false);
}

int LevelDump::DumpCatalogue(std::FILE* out) {
    auto* res = LoadCatalogue(stderr);
    if (!res) return 1;
    auto line = [&](const Snake::SDObstacle* ob, const std::string& name) {
        nlohmann::json slots = nlohmann::json::array();
        for (int i = 0; i < ob->slotCount(); ++i) slots.push_back(ob->slotRoll(i));
        nlohmann::json j{{"m_index", ob->m_index}, {"m_diff", ob->m_diff}, {"m_weight", ob->m_weight},
                         {"m_trapNumber", ob->m_trapNumber}, {"m_minRot", ob->m_minRot}, {"slots", slots},
                         {"name", name}, {"m_isEndGame", ob->m_isEndGame}};
        std::fprintf(out, "%s\n", j.dump().c_str());
    };
    // Empty entries are skipped, and the finish ring, which is kept apart from the list and looked
    // up as index -1, is printed last.
    for (size_t i = 0; i < res->m_obstacles.size(); ++i)
        if (res->m_obstacles[i]) line(res->m_obstacles[i].get(), res->GetPrefabByIndex(static_cast<int>(i))->name());
    if (res->m_finishObstacle) line(res->m_finishObstacle.get(), res->GetPrefabByIndex(-1)->name());
    return 0;
}

int LevelDump::TestRandom() {
    auto* res = LoadCatalogue(stderr);
    if (!res) return 1;
    // Logging is on just around the run, and is switched off afterwards whatever its state was
    // before.
    platform::Log::SetEnabled(true);
    const int missing = Snake::TestRandom::Run(*res);
    platform::Log::SetEnabled(false);
    return missing > 0 ? 1 : 0;
}

int LevelDump::TestObstacleDis(float dis, std::FILE* out) {
    auto* res = LoadCatalogue(stderr);
    if (!res) return 1;
    auto* tool = platform::GameObject::Create("TestObstacleDis")->AddComponent<Snake::TestObstacleDis>();
    tool->m_startMarker = &platform::GameObject::Create("Start")->transform();
    std::vector<std::string> names;
    for (size_t i = 0; i < res->m_obstacles.size(); ++i) {
        const platform::Prefab* prefab = res->GetPrefabByIndex(static_cast<int>(i));
        platform::GameObject* ring = prefab ? platform::Instantiate(*prefab) : nullptr;
        if (!ring) continue;
        // Both lists grow together, and a template that gives no ring enters neither, so one index
        // serves both in the print loop. "ring" is therefore the place in the line, not the
        // template index.
        tool->m_obstacles.emplace_back(&ring->transform());
        names.push_back(prefab->name());
    }
    // The layout must run before the print loop, which reads the positions and the spacing it
    // leaves behind.
    if (dis >= 0)
        tool->SetDistance(dis);
    else
        tool->Layout();
    for (size_t i = 0; i < names.size(); ++i) {
        nlohmann::json j{{"ring", i}, {"template", names[i]}, {"z", tool->m_obstacles[i]->position().z},
                         {"spacing", tool->m_dis}};
        std::fprintf(out, "%s\n", j.dump().c_str());
    }
    return 0;
}

} // namespace content
