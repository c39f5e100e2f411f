// The analytics log: whole JSON lines, credentials kept out, and a damaged, oversized or unusable file
// that never stops the game and never grows past a few megabytes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/SessionState.h"
#include "platform/sdk/AnalyticsLog.h"
#include "platform/storage/Paths.h"
#include "support/SceneFixture.h"

using platform::AnalyticsLog;

namespace {

// Gives each test its own temporary folder as the data path, so the log file is absent until the
// test or Append writes it. Members are destroyed in reverse order, so session goes before the
// folder does.
class AnalyticsLogTest : public ::testing::Test {
protected:
    void SetUp() override { platform::Paths::SetPersistentDataPath(dir.path()); }
    std::string LogPath() const { return dir.File(AnalyticsLog::FILE_NAME); }
    // Parses line by line; the JSON parser throws on a torn or merged line, so calling this also
    // checks that the log is whole.
    std::vector<nlohmann::json> Lines() const {
        std::vector<nlohmann::json> out;
        std::ifstream in(LogPath());
        for (std::string line; std::getline(in, line);)
            out.push_back(nlohmann::json::parse(line));
        return out;
    }
    // Binary mode keeps the bytes as given. The temporary stream closes at the end of the
    // statement, so the content is on disk before the next Append.
    void Write(const std::string& path, const std::string& bytes) const {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    testsupport::TempDir dir;
    platform::SessionState session;
};

TEST_F(AnalyticsLogTest, EachEventIsOneJsonLineWithCredentialsRedacted) {
    ASSERT_TRUE(AnalyticsLog::Append("social", "fb_mobile_level_achieved", 0.0,
                                     {{"fb_level", "7"}, {"fb_success", "1"}}));
    // An empty optional leaves out the "value" key, while the 0.0 above is written: zero and
    // absent stay distinct.
    ASSERT_TRUE(AnalyticsLog::Append("attribution", "launch", std::nullopt,
                                     {{"dev_key", "abc123"}, {"access_token", "tok"}, {"note", "a\nb\"c"}}));
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["source"], "social");
    EXPECT_EQ(lines[0]["event"], "fb_mobile_level_achieved");
    EXPECT_EQ(lines[0]["value"], 0.0);
    EXPECT_EQ(lines[0]["params"]["fb_level"], "7");
    EXPECT_EQ(lines[0]["params"]["fb_success"], "1");
    EXPECT_TRUE(lines[0]["time"].is_string());
    EXPECT_FALSE(lines[1].contains("value"));
    EXPECT_EQ(lines[1]["params"]["dev_key"], "[redacted]");
    EXPECT_EQ(lines[1]["params"]["access_token"], "[redacted]");
    EXPECT_EQ(lines[1]["params"]["note"], "a\nb\"c"); // a newline in a value never splits the line
    // Searches the raw text as well, because a credential could sit outside the fields checked
    // above.
    std::ifstream in(LogPath());
    const std::string all((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(all.find("abc123"), std::string::npos);
    // The closing quote is part of the search since the key access_token itself contains "tok".
    EXPECT_EQ(all.find("tok\""), std::string::npos);
}

// Each case plants an old log, appends one event and expects that event alone in the new file,
// with the old bytes set aside or deleted.
TEST_F(AnalyticsLogTest, ADamagedOrOversizedLogIsSetAsideAndANewOneStarted) {
    struct Case {
        const char* name;
        std::string content;
        const char* asideSuffix; // where the old content goes; null: deleted
    };
    const std::string good = "{\"event\":\"old\"}\n";
    // The garbage string needs an explicit length because its first byte is zero. The "full"
    // content is MAX_BYTES + 11 bytes and is not valid JSON either, yet it gets OLD_SUFFIX: size
    // decides before damage does.
    const Case cases[] = {
        {"cut last line", good + "{\"event\":\"half", AnalyticsLog::DAMAGED_SUFFIX},
        {"binary garbage", std::string("\x00\xff\x13garbage\n", 12), AnalyticsLog::DAMAGED_SUFFIX},
        {"full", std::string(AnalyticsLog::MAX_BYTES + 10, 'x').replace(0, 1, "{") + "\n",
         AnalyticsLog::OLD_SUFFIX},
        {"far too big to keep", std::string(AnalyticsLog::MAX_BYTES * 3, '\n'), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Files set aside by the previous case would upset the size and existence checks below.
        std::filesystem::remove(LogPath() + AnalyticsLog::DAMAGED_SUFFIX);
        std::filesystem::remove(LogPath() + AnalyticsLog::OLD_SUFFIX);
        Write(LogPath(), c.content);
        AnalyticsLog::Reset(); // a new run finds the file
        ASSERT_TRUE(AnalyticsLog::Append("social", "new", std::nullopt, {}));
        const auto lines = Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0]["event"], "new");
        // Equal size shows that the old content was moved whole, not trimmed; a null suffix
        // demands that neither aside file exists.
        if (c.asideSuffix)
            EXPECT_EQ(std::filesystem::file_size(LogPath() + c.asideSuffix), c.content.size());
        else
            EXPECT_FALSE(std::filesystem::exists(LogPath() + AnalyticsLog::OLD_SUFFIX) ||
                         std::filesystem::exists(LogPath() + AnalyticsLog::DAMAGED_SUFFIX));
    }
}

TEST_F(AnalyticsLogTest, AGoodLogIsContinued) {
    Write(LogPath(), "{\"event\":\"old\"}\n");
    ASSERT_TRUE(AnalyticsLog::Append("social", "new", std::nullopt, {}));
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "old");
    EXPECT_EQ(lines[1]["event"], "new");
}

// 700 events with 4000 bytes of filler make at least 2.8 million bytes, enough for the log to roll
// over. The file_size call on the old file throws if that never happened.
TEST_F(AnalyticsLogTest, ALongRunRollsOverAndStaysWithinTwoFiles) {
    const std::string filler(4000, 'v');
    for (int i = 0; i < 700; ++i)
        ASSERT_TRUE(AnalyticsLog::Append("social", "e", std::nullopt, {{"f", filler}}));
    const auto size = std::filesystem::file_size(LogPath());
    const auto old = std::filesystem::file_size(LogPath() + AnalyticsLog::OLD_SUFFIX);
    EXPECT_LE(size, static_cast<uintmax_t>(AnalyticsLog::MAX_BYTES));
    EXPECT_LE(old, static_cast<uintmax_t>(AnalyticsLog::MAX_BYTES));
    // Each line is a little over 4000 bytes, so the old file must end within about two lines (8200
    // bytes) of the limit.
    EXPECT_GT(old, static_cast<uintmax_t>(AnalyticsLog::MAX_BYTES) - 2 * 4100u); // rolled over only when full
    for (const auto& line : Lines())
        EXPECT_EQ(line["event"], "e"); // every line whole
}

TEST_F(AnalyticsLogTest, UnusablePathOrHugeEventIsRefusedWithoutStoppingAnything) {
    // The value alone is MAX_LINE_BYTES long, so with its keys and quotes the line has to exceed
    // the limit.
    EXPECT_FALSE(AnalyticsLog::Append("social", "big", std::nullopt,
                                      {{"f", std::string(AnalyticsLog::MAX_LINE_BYTES, 'x')}}));
    // A directory in the log's place cannot be opened for writing, which stands for an unusable
    // path.
    std::filesystem::create_directory(LogPath());
    AnalyticsLog::Reset();
    EXPECT_FALSE(AnalyticsLog::Append("social", "e", std::nullopt, {}));
    EXPECT_TRUE(std::filesystem::is_directory(LogPath()));
    // This removes a directory only when it is empty, so it would throw if the refused event had
    // left something inside.
    std::filesystem::remove(LogPath());
    AnalyticsLog::Reset();
    EXPECT_TRUE(AnalyticsLog::Append("social", "e", std::nullopt, {}));
}

} // namespace
