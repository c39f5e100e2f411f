// The level checker behind `vorlix --check-level` and the start-up loading of assets/levels/: every
// problem is named with its ring record, every shipped level is clean, a broken file falls back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/DesignedLevels.h"
#include "content/LevelCheck.h"
#include "content/ObstacleCatalogue.h"
#include "platform/core/Log.h"
#include "platform/core/Notice.h"
#include "platform/storage/Files.h"
#include "platform/storage/Paths.h"
#include "platform/storage/Resources.h"
#include "support/SceneFixture.h"

using content::LevelCheck;
using content::LevelProblem;

namespace {
// Feeds small level texts to the checker and damaged files to the start-up loader, and compares
// the problems they report. Ring and Level build JSON text that is sound unless a case asks
// otherwise, so a case differs from a good level in the one thing it tests. The checker tests pass
// that text straight to CheckText, while the loader tests capture Notice lines through a sink and
// may point the assets path at a temporary folder. Sink and path are shared by the whole process
// and must be reset before a test ends.
const content::CatalogueDef& Catalogue() {
    static const content::CatalogueDef cat = *content::ObstacleCatalogue::Load();
    return cat;
}

// A ring record as a designer writes it.
std::string Ring(int pi, float z, float roll = 0, int bh = 0, int di = -1) {
    // The offsets x and y and the tilts stay 0, which keeps the ring on the track's axis. Cases
    // that need a tilted, missing or fractional field write their record by hand.
    return platform::Str("{\"pi\":", pi, ",\"bh\":", bh, ",\"p\":{\"x\":0,\"y\":0,\"z\":", z,
                         "},\"r\":{\"x\":0,\"y\":0,\"z\":", roll, "},\"di\":", di, "}");
}
// The records are joined unchecked, so a malformed one reaches the checker as written. An empty
// list gives "m_obstacles":[].
std::string Level(const std::vector<std::string>& rings, int pipeLength = 2) {
    std::string list;
    for (const auto& r : rings)
        list += (list.empty() ? "" : ",") + r;
    return platform::Str("{\"ID\":0,\"PipeLength\":", pipeLength, ",\"m_obstacles\":[", list, "]}");
}
} // namespace

TEST(LevelCheck, NamesEachProblemWithTheRingRecordAtFault) {
    // A finish ring beyond the other rings of most cases. Appending it keeps the "no finish ring"
    // problem out of cases that test something else.
    const std::string fin = Ring(-1, 95);
    struct Case {
        const char* name;
        std::string text;
        int record;       // the record named, -1 for the level as a whole
        const char* says; // part of the message
    };
    const Case cases[] = {
        {"clean", Level({Ring(0, 30), Ring(0, 60, 20, 1, 1), fin}), 0, nullptr},
        {"not JSON", "{\"ID\": 0, \"PipeLength\": 1, \"m_obstacles\": [", -1, "not JSON"},
        {"not an object", "[1, 2]", -1, "one JSON object"},
        {"no ring list", "{\"ID\":0,\"PipeLength\":1}", -1, "m_obstacles"},
        {"no rings", Level({}), -1, "no ring records"},
        {"unknown template", Level({Ring(0, 30), Ring(99, 60), fin}), 1, "unknown template index 99"},
        {"template below -1", Level({Ring(-2, 30), fin}), 0, "unknown template index -2"},
        {"bad behaviour", Level({Ring(0, 30, 0, 4), fin}), 0, "unknown behaviour 4"},
        {"missing field", Level({"{\"pi\":0,\"bh\":0,\"p\":{\"x\":0,\"y\":0,\"z\":30},\"di\":-1}", fin}), 0,
         "\"r\""},
        {"fraction for an index",
         Level({"{\"pi\":0.5,\"bh\":0,\"p\":{\"x\":0,\"y\":0,\"z\":30},"
                "\"r\":{\"x\":0,\"y\":0,\"z\":0},\"di\":-1}",
                fin}),
         0, "\"pi\" is not a whole number"},
        {"no finish ring", Level({Ring(0, 30), Ring(0, 60)}), -1, "no finish ring"},
        {"finish ring first", Level({Ring(-1, 30), Ring(0, 60)}), 0, "must be the last record"},
        // OpenPair has two gaps, slots 0 and 1.
        {"slot past the gaps", Level({Ring(0, 30, 0, 0, 2), fin}), 0, "has slots 0..1"},
        {"selector below -1", Level({Ring(0, 30, 0, 0, -3), fin}), 0, "points at no slot"},
        {"z going back", Level({Ring(0, 60), Ring(0, 30), fin}), 1, "is not past the previous ring"},
        {"past the tube's end", Level({Ring(0, 30), Ring(-1, 250)}, 2), 1, "past the tube's end"},
        {"tilted ring",
         Level({"{\"pi\":0,\"bh\":0,\"p\":{\"x\":1,\"y\":0,\"z\":30},"
                "\"r\":{\"x\":0,\"y\":0,\"z\":0},\"di\":-1}",
                fin}),
         0, "off the track's axis"},
        // OpenPair's gaps are 180 degrees apart: a ring turned a quarter 1 unit on cannot be reached.
        {"unreachable gap", Level({Ring(0, 30), Ring(0, 31, 90), fin}), 1, "top turning speed"},
        {"negative ID", "{\"ID\":-1,\"PipeLength\":1,\"m_obstacles\":[" + Ring(-1, 30) + "]}", -1,
         "\"ID\" is -1"},
        {"ID past the last level", "{\"ID\":10000,\"PipeLength\":1,\"m_obstacles\":[" + Ring(-1, 30) + "]}",
         -1, "the game plays levels 0..9999"},
    };
    for (const Case& c : cases) {
        const auto problems = LevelCheck::CheckText(c.text, Catalogue());
        // A null text marks the case that must give no problem. The message calls front() on the
        // list, which is fine because gtest evaluates it only when the check fails, and then the
        // list is not empty.
        if (!c.says) {
            EXPECT_TRUE(problems.empty()) << c.name << ": " << LevelCheck::Format("f", problems.front());
            continue;
        }
        ASSERT_FALSE(problems.empty()) << c.name;
        // One fault may cause further problems, so the expected one may stand anywhere in the
        // list, but record and text must match in the same entry.
        bool found = false;
        for (const LevelProblem& p : problems)
            found = found || (p.record == c.record && p.what.find(c.says) != std::string::npos);
        EXPECT_TRUE(found) << c.name << ": first problem was " << LevelCheck::Format("f", problems.front());
    }
}

TEST(LevelCheck, ReportsEveryProblemOfAFileAtOnce) {
    // Ring 42 is an unknown template (record 0), behaviour 9 is unknown (record 1), slot 5 does
    // not exist (record 2), and no finish ring ends the list (-1). The level-wide problem is
    // expected first, so problems[1] is the one for record 0.
    const std::string text = Level({Ring(42, 30), Ring(0, 60, 0, 9), Ring(0, 90, 0, 0, 5)});
    const auto problems = LevelCheck::CheckText(text, Catalogue());
    std::vector<int> records;
    for (const auto& p : problems)
        records.push_back(p.record);
    EXPECT_EQ(records, (std::vector<int>{-1, 0, 1, 2})) << problems.size();
    // rfind with position 0 tries only the start of the string, so a result of 0 means the line
    // begins with the file and record.
    EXPECT_EQ(LevelCheck::Format("assets/levels/x.json", problems[1])
                  .rfind("assets/levels/x.json: m_obstacles[0]: ", 0),
              0u);
}

TEST(DesignedLevels, EveryShippedLevelIsCleanAndSitsAtItsOwnIndex) {
    std::vector<std::string> lines;
    // The sink copies each line, as a string_view need not outlive the call. It holds a reference
    // to the local vector, so it is removed right after loading.
    platform::Notice::SetSink([&](std::string_view l) { lines.emplace_back(l); });
    const auto levels = content::DesignedLevels::Load(Catalogue());
    platform::Notice::SetSink(nullptr);
    EXPECT_TRUE(lines.empty()) << lines.front();
    ASSERT_EQ(levels.size(), static_cast<size_t>(content::DesignedLevels::SHIPPED_COUNT));
    // How hard each one is, the order's reason, is measured by the difficulty report (e2e).
    for (size_t i = 0; i < levels.size(); ++i) {
        const auto& l = levels[i];
        ASSERT_TRUE(content::DesignedLevels::IsDesigned(l)) << i;
        // The ID counts from 0 while the file names count from 1: level07.json holds ID 6.
        EXPECT_EQ(l.ID, static_cast<int>(i));
        EXPECT_GT(l.GetPickupCount(), 0) << i;
    }
    // Level 1 only has still rings; moving ones come later.
    for (const auto& o : levels[0].m_obstacles)
        EXPECT_EQ(o.bh, 0);
}

TEST(DesignedLevels, ABrokenOrMissingFileIsNamedOnceAndItsIndexIsGenerated) {
    namespace fs = std::filesystem;
    // The damage is done to a copy, so the real assets stay as they are for the other tests.
    testsupport::TempDir assets;
    const fs::path real = platform::Paths::AssetsPath();
    // Catalogue() loads on its first use. When this test runs alone, that happens after the assets
    // path has been moved here, so the folder needs its own catalogue.
    fs::copy(real / "obstacles.json", assets.path() + "/obstacles.json");
    fs::create_directories(assets.path() + "/levels");
    for (int i = 0; i < content::DesignedLevels::SHIPPED_COUNT; ++i)
        fs::copy(real / content::DesignedLevels::FileName(i),
                 assets.File(content::DesignedLevels::FileName(i)));
    // Level 3 cut off mid-file, level 5 gone, level 7 moved to the wrong index.
    auto text3 = *platform::Files::ReadAllText(assets.File("levels/level03.json"));
    ASSERT_TRUE(
        platform::Files::WriteAllText(assets.File("levels/level03.json"), text3.substr(0, text3.size() / 2)));
    fs::remove(assets.File("levels/level05.json"));
    auto text7 = *platform::Files::ReadAllText(assets.File("levels/level07.json"));
    // The pattern is 7 characters long and is replaced by 7. It depends on the single space after
    // the colon: without a match, find returns npos and replace throws.
    text7.replace(text7.find("\"ID\": 6"), 7, "\"ID\": 2");
    ASSERT_TRUE(platform::Files::WriteAllText(assets.File("levels/level07.json"), text7));

    platform::Paths::SetAssetsPath(assets.path());
    std::vector<std::string> lines;
    platform::Notice::SetSink([&](std::string_view l) { lines.emplace_back(l); });
    const auto levels = content::DesignedLevels::Load(Catalogue());
    // Sink and path go back before the first ASSERT, because a failing one leaves the test at once
    // and would pass both on to later tests.
    platform::Notice::SetSink(nullptr);
    platform::Paths::SetAssetsPath("");

    ASSERT_EQ(levels.size(), static_cast<size_t>(content::DesignedLevels::SHIPPED_COUNT));
    // Files 03, 05 and 07 belong to indices 2, 4 and 6. A failed level keeps its place in the
    // list, so the levels behind it do not move up.
    for (size_t i = 0; i < levels.size(); ++i)
        EXPECT_EQ(content::DesignedLevels::IsDesigned(levels[i]), i != 2 && i != 4 && i != 6) << i;
    // One line per bad file, in index order; the count is asserted because the checks below index
    // into the list.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("assets/levels/level03.json: not JSON"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("level 3 is generated instead"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("assets/levels/level05.json is missing"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("\"ID\" is 2 but the file is for index 6"), std::string::npos) << lines[2];
}

// What the game could not build is refused by the checker and the loaders alike, in one line, without
// reading or parsing more than a level may hold.
TEST(LevelCheck, RefusesLevelsBeyondTheLimitsTheLoaderShares) {
    using Limits = Snake::LevelLimits;
    // One ring over the limit, 1001 in total. They share z 30 and lack a finish ring, so a checker
    // that went on past the limit would report much more than one problem.
    std::vector<std::string> many(Limits::MAX_RINGS + 1, Ring(0, 30));
    const struct {
        const char* name;
        std::string text;
        const char* says;
    } cases[] = {
        {"too many rings", Level(many), "ring records; a level holds at most 1000"},
        {"too many segments", Level({Ring(-1, 30)}, 100000), "a level holds at most 200 segments"},
        {"too long", std::string(Limits::MAX_FILE_BYTES + 1, ' '), "a level file holds at most"},
    };
    for (const auto& c : cases) {
        const auto problems = LevelCheck::CheckText(c.text, Catalogue());
        // Exactly one problem shows that the check stops at the limit. The blank text, for
        // instance, must be refused for its length and not also as bad JSON.
        ASSERT_EQ(problems.size(), 1u) << c.name;
        EXPECT_NE(problems[0].what.find(c.says), std::string::npos) << c.name << ": " << problems[0].what;
    }
    // A 4 GB file (sparse) is refused after reading little more than the limit.
    const std::string big = (std::filesystem::temp_directory_path() / "vorlix-big-level.json").string();
    { std::ofstream(big) << "{"; }
    // 4ull makes the shift 64 bits wide; 4 << 30 does not fit a 32-bit int.
    std::filesystem::resize_file(big, 4ull << 30);
    std::string why;
    EXPECT_FALSE(LevelCheck::ReadLevelFile(big, why));
    EXPECT_NE(why.find("is over"), std::string::npos) << why;
    std::filesystem::remove(big);
}
