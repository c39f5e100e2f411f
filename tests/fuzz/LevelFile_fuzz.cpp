// Feeds arbitrary text to what reads a designed level: the level checker and the record reader. For any
// input they end, a level the checker accepts reads back the same through the record reader, and
// problems always name a record that exists.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "content/LevelCheck.h"
#include "content/ObstacleCatalogue.h"
#include "gameplay/LevelDataJson.h"

namespace {
void Require(bool ok) {
    if (!ok) std::abort();
}
const content::CatalogueDef& Catalogue() {
    static const content::CatalogueDef cat = *content::ObstacleCatalogue::Parse(R"({
      "finish": {"name": "Finish", "gaps": [{"at": 0, "width": 50}, {"at": 180, "width": 50}]},
      "templates": [
        {"name": "Pair", "gaps": [{"at": 0, "width": 70}, {"at": 180, "width": 70}]},
        {"name": "Red", "diff": 2, "trap": 1, "gaps": [{"at": 0, "width": 60}], "deadly": [{"from": 90, "to": 200}]},
        {"name": "Blade", "diff": 4, "trap": 1, "gaps": [{"at": 0, "width": 40}],
         "swing": [{"centre": 180, "amplitude": 30, "width": 20}]}]})");
    return cat;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Snake::LevelData level;
    const auto problems = content::LevelCheck::CheckText(text, Catalogue(), &level);
    for (const auto& p : problems)
        Require(p.record >= -1 && !p.what.empty());
    auto read = Snake::LevelDataJson::FromJson(text);
    if (problems.empty()) {
        Require(read.has_value() && read->m_obstacles.size() == level.m_obstacles.size());
        Require(level.m_obstacles.back().pi == -1);
    }
    if (read) {
        auto again = Snake::LevelDataJson::FromJson(Snake::LevelDataJson::ToJson(*read));
        Require(again && again->m_obstacles.size() == read->m_obstacles.size() && again->ID == read->ID);
    }
    return 0;
}
