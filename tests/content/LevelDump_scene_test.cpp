// The developer dumps print parseable lines: a generated level and one line per template.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "content/LevelDump.h"
#include "gameplay/LevelDataJson.h"
#include "platform/core/Engine.h"

namespace {
// Runs a dump function on a temporary file, rewinds it and returns the written text, with the
// function's return code in rc, so the test can parse what a developer would see printed.
std::string Capture(const std::function<int(std::FILE*)>& fn, int& rc) {
    std::FILE* f = std::tmpfile();
    rc = fn(f);
    std::rewind(f);
    std::string s;
    char buf[4096];
    while (size_t n = std::fread(buf, 1, sizeof buf, f)) s.append(buf, n);
    std::fclose(f);
    return s;
}
} // namespace

TEST(LevelDump, PrintsALevelAndTheCatalogue) {
    platform::Engine engine;
    int rc = -1;
    std::string level = Capture([](std::FILE* f) { return content::LevelDump::DumpLevel(50, f); }, rc);
    EXPECT_EQ(rc, 0);
    auto parsed = Snake::LevelDataJson::FromJson(level);
    ASSERT_TRUE(parsed) << level;
    EXPECT_EQ(parsed->ID, 50);
    // Three records per unit of PipeLength: a level of 4 must list 12.
    EXPECT_EQ(parsed->m_obstacles.size(), static_cast<size_t>(parsed->PipeLength * 3));
    std::string cat = Capture([](std::FILE* f) { return content::LevelDump::DumpCatalogue(f); }, rc);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(std::count(cat.begin(), cat.end(), '\n'), 22); // 21 templates and the finish
    EXPECT_NE(cat.find("\"name\":\"Finish\""), std::string::npos);
    // A negative index is refused with code 2.
    EXPECT_EQ(content::LevelDump::DumpLevel(-1, stdout), 2);
}
