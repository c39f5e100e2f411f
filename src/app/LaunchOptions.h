// What the command line asks for: the option table with its ranges and the checks across options. A
// parse gives the options of a session, or the exit status to leave with at once (with one error line
// for status 2).
#pragma once
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct LaunchOptions {
    bool headless = false;
    long frames = -1;
    std::string dataDir;
    uint32_t seed = 0;
    bool log = false;
    bool offline = false;
    bool autoplay = false;    // the built-in pilot plays
    std::string autoplayMode; // good (default), bad, idle or skill:S
    long runs = -1;
    bool printSave = false;
    int dumpLevel = -1;
    bool dumpCatalogue = false;
    std::string checkLevel; // a level file to check
    std::string playLevel;  // a level file to play
    bool ephemeral = false; // play in a throw-away data folder
    bool mute = false;
    bool stats = false;
    bool direct = false;       // developer: straight into the game scene
    bool startupTimes = false; // print the start-up figures at exit
    std::string window = "540x960";
    int width = 0, height = 0; // --window, checked
    std::string screenshot;
    long screenshotFrame = 30;
    std::string sceneScale = "auto";
    float sceneScaleValue = 0; // --scene-scale checked: 0 for auto, else 0.25..1
    std::string screenshotAt;  // moments to capture, comma-separated
    std::string record;        // write a replay of every run here
    std::string replay;        // play this replay back
    std::string remoteConfig; // the build's address unless --remote-config says otherwise
    float adFill = 1;
    int adLatencyMs = 300;
    bool promo = false;
    std::string promoHost;
    std::string service;            // the online service (empty: none); the build's unless --service
    bool remoteConfigGiven = false; // --remote-config was given: the service does not replace it
    bool serviceRecords = false;    // a session for the service: recorded, so its runs can be replayed
    bool adCheck = false; // developer: tap every advert as a player would and count who got the taps
    bool testRandom = false;     // developer: the level generator's check over levels 1 to 200
    bool testObstacleDis = false; // developer: rings lined up at a spacing
    std::string testObstacleDisArg; // its spacing as given; empty: the remembered one
    float testObstacleDisValue = -1; // checked: the spacing, or -1 for the remembered one
    std::string difficultyReport; // FROM..TO
    int reportFrom = 0, reportTo = 0; // --difficulty-report, checked
    std::string chart;            // the report's SVG chart
    int jobs = 4;
    std::vector<std::string> writeIcon; // build helper: SIZE FILE; nothing else is checked then
};

struct LaunchParse {
    std::optional<LaunchOptions> options; // a session to start; otherwise exit with exitCode now
    int exitCode = 0;                     // 0 after --help or --print-man, 2 for a refused command line
    std::string error;                    // with 2: the one line for stderr, after "vorlix: "
};

// `out` receives --help and --print-man.
LaunchParse ParseLaunchOptions(int argc, const char* const* argv, std::FILE* out = stdout);

// "a,b" -> {"a", "b"}; an empty list is empty.
std::vector<std::string> SplitList(const std::string& list);

} // namespace app
