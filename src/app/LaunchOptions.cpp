/*
 * Turns the command line into a LaunchParse: either the options to go on with, or an exit code and
 * perhaps an error line. ParseLaunchOptions sets the defaults and registers each option with
 * CLI11, which writes straight into a local LaunchOptions while parsing. Checks of a single value
 * mostly run during that parse and throw; Problem then checks how options combine and fills in the
 * values derived from their text. Options are handed back only after both stages; help, the manual
 * page and refusals return without them.
 */
#include "app/LaunchOptions.h"

#include <cstdlib>

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <exception>
#include <filesystem>
#include <sstream>
#include <tuple>

#include "app/DifficultyReport.h"
#include "app/ManPage.h"
#include "app/ReplaySession.h"
#include "gameplay/AutoPilot.h"
#include "progress/SaveData.h"

#ifndef VORLIX_REMOTE_CONFIG_URL
// Used when the build does not define the address. ParseLaunchOptions takes it as the default that
// --remote-config replaces.
#define VORLIX_REMOTE_CONFIG_URL ""
#endif

namespace app {

// An empty list gives no entries, but empty parts inside a list are kept: "a,,b" gives three
// entries and "a," gives "a" and an empty one.
std::vector<std::string> SplitList(const std::string& list) {
    std::vector<std::string> out;
    size_t start = 0;
    while (!list.empty() && start <= list.size()) {
        // Without a further comma, find returns npos and min turns it into the list's size. The
        // start then moves one past the size, which ends the loop.
        const size_t comma = std::min(list.find(',', start), list.size());
        out.push_back(list.substr(start, comma - start));
        start = comma + 1;
    }
    return out;
}

namespace {

// "auto": a software rasteriser lowers the 3D views' resolution while frames run over budget (not for
// captures, which stay repeatable); otherwise a fixed fraction of the window, 0.25..1.
bool ParseSceneScale(const std::string& s, float& out) {
    // 0 stands for auto. It lies outside the accepted fractions and so cannot be mistaken for one.
    if (s == "auto") {
        out = 0;
        return true;
    }
    try {
        size_t used = 0;
        // stof stops at the first character it cannot use, so the count shows leftovers such as
        // the x in "0.5x". It throws when there is no number or the number does not fit, which is
        // refused here as well. The output may already be overwritten when the answer is false.
        out = std::stof(s, &used);
        return used == s.size() && out >= 0.25f && out <= 1.f;
    } catch (const std::exception&) {
        return false;
    }
}

// Accepts two plain numbers around the first x, such as "540x960". In "540x960x2" the second part
// still holds an x and is refused.
bool ParseWindowSize(const std::string& s, int& w, int& h) {
    const size_t x = s.find('x');
    auto digits = [](const std::string& t) {
        // Five digits at most keep stoi from overflowing and throwing; signs and spaces are
        // refused too.
        return !t.empty() && t.size() <= 5 && t.find_first_not_of("0123456789") == std::string::npos;
    };
    if (x == std::string::npos || !digits(s.substr(0, x)) || !digits(s.substr(x + 1))) return false;
    w = std::stoi(s.substr(0, x));
    h = std::stoi(s.substr(x + 1));
    return w >= 64 && h >= 64 && w <= 16384 && h <= 16384;
}

// An integer option with one documented range and one short message for anything outside it.
template <class T>
void IntOption(CLI::App& app, const char* name, T& target, long long lo, long long hi, const std::string& help) {
    // The option is taken as text so that every bad input gets the one message below. The target
    // is kept by reference and written during the parse, so it must outlive the app's parsing.
    app.add_option_function<std::string>(
           name,
           [name, &target, lo, hi](const std::string& text) {
               // Wide enough for every limit in use, including the seed's 4294967295, so the range
               // is tested before the value is narrowed.
               long long v = 0;
               const char* end = text.data() + text.size();
               auto [ptr, ec] = std::from_chars(text.data(), end, v);
               // Refuses text that is empty, has leftovers such as "12x", or does not fit in a
               // long long. The target keeps its default in each of these cases.
               if (ec != std::errc() || ptr != end || v < lo || v > hi)
                   throw CLI::ValidationError(std::string(name) + " wants a whole number from " + std::to_string(lo) +
                                              " to " + std::to_string(hi) + " (got '" + text.substr(0, 24) + "')");
               // Loses nothing as long as the caller's limits fit the target's type.
               target = static_cast<T>(v);
           },
           help + " (" + std::to_string(lo) + ".." + std::to_string(hi) + ")")
        ->type_name("N");
}

// Every refused command line ends here, with exit code 2 and no options.
LaunchParse Refuse(std::string line) {
    LaunchParse p;
    p.exitCode = 2;
    p.error = std::move(line);
    return p;
}

// The checks across options; empty when the options make a session.
std::string Problem(LaunchOptions& opt, const CLI::App& app) {
    // Besides looking for problems, this function stores what it reads from the text: width and
    // height here, the scene scale, ring spacing and report range further down. It stops at the
    // first problem, so the later values are set only when the earlier checks pass.
    if (!ParseWindowSize(opt.window, opt.width, opt.height))
        return "--window wants WIDTHxHEIGHT in pixels, each 64..16384 (got '" + opt.window + "')";
    if (opt.headless && !opt.screenshot.empty()) return "--screenshot needs the window; drop --headless";
    if (!ParseSceneScale(opt.sceneScale, opt.sceneScaleValue))
        return "--scene-scale wants auto or a number from 0.25 to 1 (got '" + opt.sceneScale + "')";
    if (!opt.screenshot.empty() && opt.screenshot.back() == '/')
        return "--screenshot wants a file name, not a folder";
    // One unknown moment refuses the whole list, before anything is played.
    for (const std::string& m : SplitList(opt.screenshotAt))
        if (!scenes::RunMoments::Valid(m)) return "--screenshot-at: unknown moment '" + m + "'";
    if (!opt.record.empty() && !opt.replay.empty()) return "--record and --replay cannot be combined";
    if (!opt.replay.empty() && opt.autoplay) return "--replay plays the recorded input; drop --autoplay";
    if (opt.adCheck && !opt.autoplay) return "--ad-check taps adverts during --autoplay sessions; add it";
    // The spacing may be left out, so the text alone cannot tell whether the option was given; the
    // count can.
    opt.testObstacleDis = app.count("--test-obstacle-dis") > 0;
    if (!opt.testObstacleDisArg.empty()) {
        char* end = nullptr;
        opt.testObstacleDisValue = std::strtof(opt.testObstacleDisArg.c_str(), &end);
        // Leftover characters refuse "30mm". The range is written as a negated test so that NaN,
        // for which both comparisons are false, is refused too.
        if (*end || !(opt.testObstacleDisValue >= 20 && opt.testObstacleDisValue <= 40))
            return "--test-obstacle-dis wants a spacing from 20 to 40 (got '" + opt.testObstacleDisArg + "')";
    }
    // A name without a trailing slash can still be an existing folder, hence the look at the file
    // system.
    if (!opt.record.empty() && (opt.record.back() == '/' || std::filesystem::is_directory(opt.record)))
        return "--record wants a file name, not a folder";
    // An empty folder name is a mistake only if the option was given; otherwise it just means that
    // none was chosen.
    if (app.count("--data-dir") && opt.dataDir.empty()) return "--data-dir wants a folder name";
    if (!opt.difficultyReport.empty()) {
        // The range is parsed once here and kept as numbers, so "5" becomes 5 to 5 and "3..12"
        // becomes 3 to 12.
        const auto range = scenes::ParseLevelRange(opt.difficultyReport);
        if (!range)
            return "--difficulty-report wants FROM..TO, level numbers from 1 to " +
                   std::to_string(Zuv::SaveData::MAX_LEVEL + 1) + " (got '" + opt.difficultyReport.substr(0, 24) + "')";
        std::tie(opt.reportFrom, opt.reportTo) = *range;
    }
    return {};
}

} // namespace

LaunchParse ParseLaunchOptions(int argc, const char* const* argv, std::FILE* out) {
    LaunchOptions opt;
    // Defaults go in before the parse, so an address on the command line replaces them.
    opt.remoteConfig = VORLIX_REMOTE_CONFIG_URL;
    opt.service = VORLIX_SERVICE_URL;
    CLI::App app{"Vorlix: steer the snake through the rings of the tube."};
    app.add_flag("--headless", opt.headless, "Run without a window, sound or real clock");
    IntOption(app, "--frames", opt.frames, 0, 1000000000, "Stop after N frames");
    app.add_option("--data-dir", opt.dataDir, "Folder for the save file and preferences")->type_name("DIR");
    // 0 would read as "no seed": a seed the player gives always seeds.
    IntOption(app, "--seed", opt.seed, 1, 4294967295LL, "Seed of the shared random source");
    app.add_flag("--log", opt.log, "Print the engine log to stderr");
    app.add_flag("--offline", opt.offline, "Act as if there were no internet connection");
    app.add_option("--autoplay", opt.autoplayMode,
                   "Let the built-in pilot play: good (default), bad, idle (one tap to start, then hands off) "
                   "or skill:S, a player of skill S from 0 to 1 (late, off the gaps' middle, hesitant)")
        ->expected(0, 1)
        ->type_name("PILOT")
        ->check([](const std::string& v) {
            // CLI11 takes an empty string as accepted and any other text as the error message.
            return Snake::AutoPilot::Style::Parse(v) ? std::string()
                                                     : "wants good, bad, idle or skill:S with S from 0 to 1";
        });
    IntOption(app, "--runs", opt.runs, 1, 1000000, "Stop after N finished runs");
    app.add_flag("--print-save", opt.printSave, "Print the saved player record as one JSON line and exit");
    // Counts levels from 0, unlike --difficulty-report, which counts from 1. A negative value
    // means that no dump was asked for, as the test for service recording below relies on.
    IntOption(app, "--dump-level", opt.dumpLevel, 0, Zuv::SaveData::MAX_LEVEL,
              "Print level N as played (designed or freshly generated) as one JSON line and exit");
    app.add_flag("--dump-catalogue", opt.dumpCatalogue, "Print one JSON line per ring template and exit");
    app.add_option("--check-level", opt.checkLevel, "Check a level file, print every problem and exit (1 if any)")->type_name("FILE");
    app.add_option("--play-level", opt.playLevel, "Play one level file; the save is not touched")->type_name("FILE");
    app.add_flag("--ephemeral", opt.ephemeral, "Play without saving anything (a throw-away data folder)");
    app.add_flag("--mute", opt.mute, "Play without sound");
    app.add_flag("--stats", opt.stats,
                 "At exit, print frame-time median, 95th and 99th percentile, draw calls and peak memory "
                 "(windowed also present intervals and input-to-present latency)");
    app.add_flag("--direct", opt.direct, "Developer start: skip the logo and loading screens");
    app.add_flag("--startup-times", opt.startupTimes,
                 "At exit, print the milliseconds from process start to the first, loading and game frames");
    app.add_option("--window", opt.window, "Window size in pixels, WxH (default 540x960)")->type_name("WxH");
    app.add_option("--scene-scale", opt.sceneScale,
                   "Resolution of the 3D views as a fraction of the window, 0.25..1, or auto (default)")->type_name("S");
    auto* shot = app.add_option("--screenshot", opt.screenshot, "Write frame --screenshot-frame as PNG, then exit")->type_name("FILE");
    IntOption(app, "--screenshot-frame", opt.screenshotFrame, 1, 1000000, "Frame to capture (default 30)");
    // IntOption returns nothing, so the option is looked up by its name to make CLI11 refuse it
    // without --screenshot.
    app.get_option("--screenshot-frame")->needs(shot);
    app.add_option("--remote-config", opt.remoteConfig, "Address of the remote settings (http, https or file)")->type_name("URL");
    app.add_option("--service", opt.service,
                   "Address of the online service (vorlix-server): world leaderboards, settings, analytics")
        ->type_name("URL");
    app.add_option_function<std::string>(
           "--ad-fill",
           [&opt](const std::string& text) {
               // Plain decimals only: no spaces, hexadecimal, infinities or NaN.
               double v = 0;
               const char* end = text.data() + text.size();
               // The fixed format stops at the e of "1e-1", which then fails as not fully read.
               // "nan" and "inf" can be parsed but do not pass the range test.
               auto [ptr, ec] = std::from_chars(text.data(), end, v, std::chars_format::fixed);
               if (ec != std::errc() || ptr != end || !(v >= 0 && v <= 1))
                   throw CLI::ValidationError("--ad-fill wants a number from 0 to 1 (got '" + text.substr(0, 24) +
                                              "')");
               opt.adFill = static_cast<float>(v);
           },
           "Share of ad requests the house-ad network fills, 0 to 1 (default 1)")
        ->type_name("RATE");
    IntOption(app, "--ad-latency", opt.adLatencyMs, 0, 60000,
              "Milliseconds the house-ad network takes to load an ad (default 300)");
    app.add_flag("--promo", opt.promo, "Open the full-screen cross-promotion page over home once a video is ready");
    app.add_option("--promo-host", opt.promoHost, "Address of the file host with the cross-promotion list and videos")->type_name("URL");
    app.add_option("--screenshot-at", opt.screenshotAt,
                   "With --screenshot FILE: write FILE-MOMENT.png the first time each moment happens "
                   "(ready, first-pass, fever, win-panel, lose-panel, level-up; comma-separated)")->type_name("MOMENTS")
        ->needs(shot);
    app.add_flag("--test-random", opt.testRandom,
                 "Developer check of the level generator: log each level's length, difficulty and diamonds "
                 "for levels 1 to 200 and an error for any without a trap ring among its candidates; exit 1 then");
    // Kept as text because the value is optional; Problem turns it into a number and checks it.
    app.add_option("--test-obstacle-dis", opt.testObstacleDisArg,
                   "Developer layout: line one ring of every template up at D units apart (20 to 40 in steps "
                   "of 2, remembered; without D the remembered spacing, default 20), print one JSON line per ring")
        ->expected(0, 1);
    // Its need for --autoplay is checked in Problem, which words the refusal itself.
    app.add_flag("--ad-check", opt.adCheck,
                 "With --autoplay: tap each advert's middle, press keys, then tap its close button once; at "
                 "the end print the counts (ads, closed at the first tap, runs started or frames played "
                 "under an ad) as one JSON line");
    app.add_option("--record", opt.record, "Write a replay of every run of the session to FILE")->type_name("FILE");
    app.add_option("--replay", opt.replay,
                   "Play the replay FILE back (headless or in the window) and check it")->type_name("FILE");
    // The pointer is kept so that --chart and --jobs can require this option. --runs is not tied
    // to it, since it also limits ordinary sessions.
    auto* report = app.add_option("--difficulty-report", opt.difficultyReport,
                                  "Play each level FROM..TO headless --runs times (default 8) per pilot, from one "
                                  "that only taps to start to skill 1 (or only the --autoplay pilot), print the "
                                  "share of runs won and exit")
                       ->type_name("FROM..TO");
    app.add_option("--chart", opt.chart, "With --difficulty-report: also draw the win rates as an SVG chart")
        ->type_name("FILE")
        ->needs(report);
    IntOption(app, "--jobs", opt.jobs, 1, 64, "With --difficulty-report: processes playing side by side (default 4)");
    app.get_option("--jobs")->needs(report);
    // Build helpers, not shown in --help: the icon and the manual page of the install.
    bool printMan = false;
    // Takes two values, the size and the file. The empty group is what keeps an option out of the
    // help.
    app.add_option("--write-icon", opt.writeIcon, "Write the icon: SIZE FILE")->expected(2)->group("");
    app.add_flag("--print-man", printMan, "Print the manual page")->group("");
    try {
        // The functions given to IntOption and --ad-fill run inside this call, so their errors
        // arrive at the handlers below.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // CallForHelp is a kind of ParseError and has to be caught first, or asking for help would
        // be refused with code 2. CLI11 writes into string streams here so that the help text can
        // go to the caller's file.
        std::ostringstream text, errors;
        LaunchParse p;
        p.exitCode = app.exit(e, text, errors);
        std::fputs(text.str().c_str(), out);
        std::fputs(errors.str().c_str(), stderr);
        return p;
    } catch (const CLI::ParseError& e) {
        // Unknown options, missing companions and bad values all come through here as one line.
        return Refuse(std::string(e.what()) + " (see --help)");
    }
    // The pilot's name is optional, so the count decides whether autoplay is on.
    opt.autoplay = app.count("--autoplay") > 0;
    // The address has a default, so its value cannot show whether the player chose it.
    opt.remoteConfigGiven = app.count("--remote-config") > 0;
    // Every session on the service is recorded; playbacks and the tools are not sessions.
    opt.serviceRecords = !opt.service.empty() && opt.replay.empty() && opt.playLevel.empty() &&
                         opt.checkLevel.empty() && opt.dumpLevel < 0 && !opt.dumpCatalogue && !opt.printSave &&
                         opt.difficultyReport.empty();
    // Written only after all options are registered, since the page is made from the app. It comes
    // before Problem, so the combination checks do not apply.
    if (printMan) {
        WriteManPage(app, out);
        return {};
    }
    // Writing the icon is a task of its own and skips the combined checks, so the values that
    // Problem derives, such as width and height, are not filled in from the text.
    if (opt.writeIcon.empty()) {
        if (std::string problem = Problem(opt, app); !problem.empty()) return Refuse(std::move(problem));
    }
    // The only path that hands options back; opt is moved from and must not be read after this.
    LaunchParse p;
    p.options = std::move(opt);
    return p;
}

} // namespace app
