// The command line: every refused combination exits 2 with its one line, the accepted ones arrive
// checked and converted, and the manual page lists the table's visible options.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/LaunchOptions.h"

using app::LaunchParse;
using app::ParseLaunchOptions;

namespace {

// Runs the parser on a command line built from strings. Output goes to stdout unless a test passes
// its own stream to read back.
LaunchParse Parse(std::vector<std::string> args, std::FILE* out = nullptr) {
    args.insert(args.begin(), "vorlix");
    std::vector<const char*> argv;
    // The pointers refer into args, so they are taken after the program name is inserted, which
    // may move the strings. Nothing changes args afterwards, and the strings outlive the call.
    for (const std::string& a : args) argv.push_back(a.c_str());
    return ParseLaunchOptions(static_cast<int>(argv.size()), argv.data(), out ? out : stdout);
}

// One refused command line. Only the start of the message is compared, so a case may leave out the
// tail, such as the quoted value.
struct Refusal {
    std::vector<std::string> args;
    const char* line; // the start of the error line
};

TEST(LaunchOptions, RefusesEachBadCombinationWithOneLine) {
    // A folder that exists but is written without a trailing slash. The parser has to look at the
    // disk to refuse it as a record file, whereas "runs/" already shows it by its spelling.
    const std::string folder = std::filesystem::temp_directory_path().string();
    // Numeric cases sit just outside their limits where they can: seed 4294967296 is one more than
    // 32 bits hold, and widths 63 and 16385 border the range 64 to 16384. Others are spellings a
    // lenient number parser would accept, such as "0x1", " 0.5" and "1e-1", or a trailing letter
    // as in "2x".
    const std::vector<Refusal> cases = {
        {{"--frobnicate"}, "The following argument was not expected: --frobnicate"},
        {{"--frames", "1e3"}, "--frames wants a whole number from 0 to 1000000000 (got '1e3')"},
        {{"--seed", "4294967296"}, "--seed wants a whole number from 1 to 4294967295"},
        {{"--seed", "0"}, "--seed wants a whole number from 1 to 4294967295 (got '0')"},
        {{"--autoplay", "ugly"}, "--autoplay: wants good, bad, idle or skill:S with S from 0 to 1"},
        {{"--autoplay", "skill:2"}, "--autoplay: wants good, bad, idle or skill:S"},
        {{"--difficulty-report", "0..3"}, "--difficulty-report wants FROM..TO, level numbers from 1 to 10000"},
        {{"--difficulty-report", "5..2"}, "--difficulty-report wants FROM..TO"},
        {{"--difficulty-report", "1.."}, "--difficulty-report wants FROM..TO"},
        {{"--difficulty-report", "1..10001"}, "--difficulty-report wants FROM..TO"},
        {{"--chart", "a.svg"}, "--chart requires --difficulty-report"},
        {{"--jobs", "2"}, "--jobs requires --difficulty-report"},
        {{"--ad-fill", "1.5"}, "--ad-fill wants a number from 0 to 1 (got '1.5')"},
        {{"--ad-fill", "nan"}, "--ad-fill wants a number from 0 to 1 (got 'nan')"},
        {{"--ad-fill", "0x1"}, "--ad-fill wants a number from 0 to 1"},
        {{"--ad-fill", " 0.5"}, "--ad-fill wants a number from 0 to 1"},
        {{"--ad-fill", "1e-1"}, "--ad-fill wants a number from 0 to 1"},
        {{"--screenshot-at", "fever"}, "--screenshot-at requires --screenshot"},
        {{"--window", "63x100"}, "--window wants WIDTHxHEIGHT in pixels, each 64..16384 (got '63x100')"},
        {{"--window", "16385x100"}, "--window wants WIDTHxHEIGHT"},
        {{"--window", "100x"}, "--window wants WIDTHxHEIGHT"},
        {{"--window", "-100x100"}, "--window wants WIDTHxHEIGHT"},
        {{"--headless", "--screenshot", "a.png"}, "--screenshot needs the window; drop --headless"},
        {{"--scene-scale", "0.2"}, "--scene-scale wants auto or a number from 0.25 to 1 (got '0.2')"},
        {{"--scene-scale", "0.5x"}, "--scene-scale wants auto"},
        {{"--screenshot", "shots/"}, "--screenshot wants a file name, not a folder"},
        {{"--screenshot", "a.png", "--screenshot-at", "fever,nope"}, "--screenshot-at: unknown moment 'nope'"},
        {{"--record", "a", "--replay", "b"}, "--record and --replay cannot be combined"},
        {{"--replay", "b", "--autoplay"}, "--replay plays the recorded input; drop --autoplay"},
        {{"--ad-check"}, "--ad-check taps adverts during --autoplay sessions; add it"},
        {{"--test-obstacle-dis", "41"}, "--test-obstacle-dis wants a spacing from 20 to 40 (got '41')"},
        {{"--test-obstacle-dis", "2x"}, "--test-obstacle-dis wants a spacing from 20 to 40"},
        {{"--record", "runs/"}, "--record wants a file name, not a folder"},
        {{"--record", folder}, "--record wants a file name, not a folder"},
        {{"--data-dir", ""}, "--data-dir wants a folder name"},
    };
    for (const Refusal& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        // Adds the command line to each failure message below, since all cases share the same
        // expectations.
        SCOPED_TRACE(shown);
        const LaunchParse p = Parse(c.args);
        EXPECT_FALSE(p.options);
        EXPECT_EQ(p.exitCode, 2);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The whole message is printed on failure.
        EXPECT_EQ(p.error.rfind(c.line, 0), 0u) << p.error;
        EXPECT_EQ(p.error.find('\n'), std::string::npos) << p.error;
    }
}

// Checks defaults first, then values at the edges of their ranges, then an option whose value may
// be left out.
TEST(LaunchOptions, AcceptedOptionsArriveConverted) {
    const LaunchParse plain = Parse({});
    ASSERT_TRUE(plain.options);
    EXPECT_EQ(plain.options->width, 540);
    EXPECT_EQ(plain.options->height, 960);
    // Zero lies outside the accepted 0.25 to 1, so it cannot be confused with a scale the player
    // gave.
    EXPECT_EQ(plain.options->sceneScaleValue, 0.f); // auto
    EXPECT_FALSE(plain.options->autoplay);

    // These are accepted limits: 64 and 16384 for the window, 0.25 for the scale and the largest
    // 32-bit seed. The bare --autoplay is followed by another option, which must not be taken as
    // its value.
    const LaunchParse set = Parse({"--window", "64x16384", "--scene-scale", "0.25", "--seed", "4294967295",
                                   "--autoplay", "--screenshot", "a.png", "--screenshot-at", "fever,win-panel"});
    ASSERT_TRUE(set.options) << set.error;
    EXPECT_EQ(set.options->width, 64);
    EXPECT_EQ(set.options->height, 16384);
    EXPECT_EQ(set.options->sceneScaleValue, 0.25f);
    EXPECT_EQ(set.options->seed, 4294967295u);
    EXPECT_TRUE(set.options->autoplay);
    // Autoplay without a value leaves the mode empty; the flag above is what tells it from no
    // autoplay at all.
    EXPECT_EQ(set.options->autoplayMode, "");

    // Here the next word is a plain value, so it becomes the mode.
    const LaunchParse bad = Parse({"--autoplay", "bad"});
    ASSERT_TRUE(bad.options);
    EXPECT_TRUE(bad.options->autoplay);
    EXPECT_EQ(bad.options->autoplayMode, "bad");

    // The icon helper of the install is not a session: nothing else is checked.
    const LaunchParse icon = Parse({"--write-icon", "64", "icon.png", "--window", "1x1"});
    // A 1x1 window would be refused on its own because both sides are below 64. Acceptance here
    // shows that the window check was skipped.
    ASSERT_TRUE(icon.options) << icon.error;
    EXPECT_EQ(icon.options->writeIcon, (std::vector<std::string>{"64", "icon.png"}));
}

TEST(LaunchOptions, ManualPageListsTheVisibleOptions) {
    // The parser writes the page to a C stream, so a temporary file catches it for reading back.
    std::FILE* out = std::tmpfile();
    ASSERT_TRUE(out);
    const LaunchParse p = Parse({"--print-man"}, out);
    // No options together with exit code 0 means the request is finished and no session should
    // start, unlike a refusal, which gives 2.
    EXPECT_FALSE(p.options);
    EXPECT_EQ(p.exitCode, 0);
    // The write position after printing is the length of the page, so it must be read before the
    // rewind.
    std::string page(static_cast<size_t>(std::ftell(out)), '\0');
    std::rewind(out);
    // Cuts the string to the bytes really read, so the searches below see no padding.
    page.resize(std::fread(page.data(), 1, page.size(), out));
    std::fclose(out);
    EXPECT_EQ(page.rfind(".TH VORLIX 6 ", 0), 0u);
    // The expected text is manual page source: hyphens are written as \- and value names stand
    // between \fI and \fR, which switch italics on and off.
    for (const char* option : {"\\-\\-headless", "\\-\\-replay \\fIFILE\\fR", "\\-\\-frames \\fIN\\fR",
                               "\\-\\-ad\\-fill \\fIRATE\\fR", "\\-\\-window \\fIWxH\\fR"})
        EXPECT_NE(page.find(std::string(".B ") + option), std::string::npos) << option;
    // Every value has a name a reader understands, not the parser's own.
    EXPECT_EQ(page.find("TEXT"), std::string::npos);
    EXPECT_EQ(page.find("FLOAT"), std::string::npos);
    for (const char* variable : {"VORLIX_DATA_DIR", "VORLIX_ASSETS_DIR", "VORLIX_PROMO_HOST", "VORLIX_OFFLINE"})
        EXPECT_NE(page.find(std::string(".B ") + variable), std::string::npos) << variable;
    // The hyphen is escaped here too; searching for the plain spelling would pass even if the
    // option were listed.
    EXPECT_EQ(page.find("write\\-icon"), std::string::npos); // build helpers stay out of the page
}

} // namespace
