/*
 * Measures how hard levels are by letting automatic pilots play them headless and counting the
 * wins. RunDifficultyReport forks the workers, and each one calls PlayDifficultyCells for its
 * share of the levels and sends the cells back through a pipe as text lines. The parent reads
 * every pipe to its end, reaps the workers, sorts the cells and only then prints the table and
 * draws the chart. CellLine and ParseCellLine are the two ends of that pipe format and must change
 * together. Cells refer to pilots by index, so parent and workers must use the same options.
 */
#include "app/DifficultyReport.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <memory>
#include <sstream>

#include "gameplay/AutoPilot.h"
#include "progress/RunCarryOver.h"
#include "gameplay/SDLevelEntity.h"
#include "gameplay/SDLevelManager.h"
#include "gameplay/SDObstacle.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/host/HeadlessHost.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/render/null/NullRenderBackend.h"
#include "platform/storage/DataFolder.h"
#include "progress/SaveData.h"
#include "progress/UserStorage.h"
#include "scenes/GameScenes.h"
#include "scenes/IngameScene.h"
#include "app/ReplaySession.h"

namespace scenes {

namespace {

// The whole pilot text is compared, so "skill:0" counts as skilled just as "skill:1" does.
bool Skilled(const std::string& pilot) { return pilot != "idle" && pilot != "bad"; }

// One seed per run, whatever process plays it, so a report is the same for any number of jobs.
uint32_t RunSeed(uint32_t seed, int level, int pilot, int run) {
    // The run index fills the low bits, the pilot starts at bit 20 and the level at bit 32. Runs
    // up to 1000000, the most --runs accepts, stay below 2^20 = 1048576 and so do not reach the
    // pilot's bits.
    uint64_t h = seed * 0x9E3779B97F4A7C15ull ^ (static_cast<uint64_t>(level) << 32) ^
                 (static_cast<uint64_t>(pilot) << 20) ^ static_cast<uint64_t>(run);
    // Only the low 32 bits are returned, and the level sits above them. Folding the high half down
    // before and after the multiplication lets the level and the upper seed bits change the
    // result.
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    // Setting the lowest bit keeps the seed from being 0.
    return static_cast<uint32_t>(h) | 1u;
}

// Adds up three ring lists, so a ring counts whichever of them holds it at the time of the call.
// Null entries are left out of both counts: 3 trap rings among 12 rings give 0.25, and a level
// without rings gives 0.
double TrapShare(const Snake::SDLevelEntity& level) {
    int rings = 0, traps = 0;
    for (const auto* list : {&level.m_obstacles, &level.m_currentObs, &level.m_passedObs})
        for (const auto& ob : *list) {
            if (!ob) continue;
            ++rings;
            if (ob->m_trapNumber > 0) ++traps;
        }
    return rings ? static_cast<double>(traps) / rings : 0;
}

// Lines a worker sends its parent: "level pilot runs wins percent trapShare".
std::string CellLine(const DifficultyCell& c) {
    // A cell reads for example "3 1 8 6 87.5000 0.2500". Four decimals are finer than the two that
    // the table prints for the trap share.
    char line[128];
    std::snprintf(line, sizeof line, "%d %d %d %d %.4f %.4f\n", c.level, c.pilot, c.runs, c.wins, c.percent,
                  c.trapShare);
    return line;
}

// Succeeds only if all six fields can be read, in the order CellLine writes them. After a failure
// the cell may be partly filled, so the caller must not use it.
bool ParseCellLine(const std::string& line, DifficultyCell& c) {
    std::istringstream in(line);
    return static_cast<bool>(in >> c.level >> c.pilot >> c.runs >> c.wins >> c.percent >> c.trapShare);
}

} // namespace

std::optional<std::pair<int, int>> ParseLevelRange(const std::string& text) {
    // The number has to use up the whole text, which refuses "", "5x" and " 5". The upper limit is
    // one above MAX_LEVEL because players count levels from 1 while the save counts from 0.
    auto number = [](std::string_view t, int& v) {
        auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
        return ec == std::errc() && ptr == t.data() + t.size() && v >= 1 && v <= Zuv::SaveData::MAX_LEVEL + 1;
    };
    const size_t dots = text.find("..");
    int from = 0, to = 0;
    if (dots == std::string::npos) {
        if (!number(text, from)) return std::nullopt;
        return std::make_pair(from, from);
    }
    // In "3..12" the dots are at 1, so the parts are the first character and everything from index
    // 3. "3...5" leaves ".5" as its second part and is refused, as is a range that runs backwards;
    // "4..4" is accepted.
    if (!number(std::string_view(text).substr(0, dots), from) || !number(std::string_view(text).substr(dots + 2), to) ||
        to < from)
        return std::nullopt;
    return std::make_pair(from, to);
}

std::vector<DifficultyCell> PlayDifficultyCells(const DifficultyReportOptions& options, const std::vector<int>& levels) {
    using Snake::AutoPilot;
    using Snake::SDLevelManager;
    platform::Engine engine;
    engine.AddSystem(std::make_unique<platform::Renderer>(std::make_unique<platform::NullRenderBackend>()));
    engine.AddSystem(platform::AudioSystem::CreateDefault(true));
    RegisterGameScenes(engine.scenes());
    platform::HeadlessHost host(engine);
    engine.scenes().LoadSceneNow(DIRECT_FIRST_SCENE);
    host.RunUntil([] { return SDLevelManager::I != nullptr; }, 600);

    std::optional<Snake::RunReport> report;
    // The hook keeps a reference to the local report, which serves as the end signal of the frame
    // loop below.
    SDLevelManager::OnRunFinished() = [&report](const Snake::RunReport& r) { report = r; };
    std::vector<DifficultyCell> cells;
    for (int level : levels)
        for (int p = 0; p < static_cast<int>(options.pilots.size()); ++p) {
            // A pilot text that does not parse plays no runs, but its cell is still added with
            // runs at 0, so each level keeps one cell per pilot.
            const auto style = AutoPilot::Style::Parse(options.pilots[static_cast<size_t>(p)]);
            DifficultyCell cell;
            cell.level = level;
            cell.pilot = p;
            for (int run = 0; run < options.runs && style; ++run) {
                // Each run as a first try of the level: a fresh layout, no score or size carried over.
                const uint32_t seed = RunSeed(options.seed, level, p, run);
                // Seeding comes before the scene is loaded, so that what the scene draws from the
                // shared random source while loading already depends on this run's seed.
                SeedSession(seed);
                Snake::RunCarryOver& carry = Snake::RunCarryOver::Current();
                carry.score = 0;
                carry.isNewRecord = false;
                carry.currentLevelData.reset();
                carry.ratingOccasion = false;
                carry.oldSize = -1;
                carry.modifiedGravity = {0, -1, 0};
                // The save counts levels from 0: the player's level 1 is stored as 0.
                Zuv::UserStorage::Data().m_currentLevel = level - 1;
                // The last run may have ended with the pointer down; without this the next pilot
                // would begin with a press it never made.
                if (host.input().held()) host.input().Release();
                AutoPilot pilot(*style, seed);
                // A report left from the previous run would end the frame loop before its first
                // step.
                report.reset();
                engine.scenes().LoadSceneNow(INGAME_SCENE);
                bool counted = false;
                // Ends at the run's report or at the frame limit. A run cut off by the limit still
                // counts in runs, but adds no win and no progress.
                for (long f = 0; f < options.frameLimit && !report; ++f) {
                    pilot.Update(host.input(), platform::Screen::width(), platform::Screen::height());
                    host.Step();
                    // The level exists only after the scene has been stepped, so its traps are
                    // counted on the first frame that has one. The flag keeps later frames from
                    // adding the same level again.
                    if (!counted && SDLevelManager::I && SDLevelManager::I->m_currentLevel) {
                        cell.trapShare += TrapShare(*SDLevelManager::I->m_currentLevel);
                        counted = true;
                    }
                }
                ++cell.runs;
                if (report && report->won) ++cell.wins;
                cell.percent += report ? report->percent : 0;
            }
            // Up to here percent and trapShare hold sums over the runs: shares of 0.25 and 0.35
            // over two runs become 0.30. The test avoids dividing 0 by 0 for a pilot that did not
            // parse.
            if (cell.runs) {
                cell.percent /= cell.runs;
                cell.trapShare /= cell.runs;
            }
            cells.push_back(cell);
        }
    // The hook refers to a local of this function and must not outlive it.
    SDLevelManager::OnRunFinished() = nullptr;
    return cells;
}

int RunDifficultyReport(const DifficultyReportOptions& options, std::FILE* out) {
    const int levels = options.to - options.from + 1;
    // No more workers than levels, so each has at least one to play: 3 levels with 4 jobs start 3
    // workers. The clamp needs `to` to be no smaller than `from`, which ParseLevelRange ensures.
    const int jobs = std::clamp(options.jobs, 1, levels);
    struct Worker {
        pid_t pid = -1;
        int fd = -1;
    };
    std::vector<Worker> workers;
    for (int w = 0; w < jobs; ++w) {
        int fds[2];
        if (::pipe(fds) != 0) {
            std::fprintf(stderr, "vorlix: cannot start the report's workers\n");
            return 1;
        }
        // Text still buffered at the fork would be copied into the child and printed a second time
        // when the child flushes.
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid < 0) {
            std::fprintf(stderr, "vorlix: cannot start the report's workers\n");
            return 1;
        }
        if (pid == 0) {
            // Each worker plays every jobs-th level in a data folder of its own.
            ::close(fds[0]);
            int rc = 0;
            std::string why;
            // The throw-away folder has to be chosen before the data folder is opened, and both
            // before the engine starts playing.
            if (!platform::DataFolder::UseEphemeral(&why) ||
                platform::DataFolder::Open(&why) != platform::DataFolder::Status::Ready) {
                std::fprintf(stderr, "vorlix: %s\n", why.c_str());
                rc = 1;
            } else {
                std::vector<int> mine;
                // With levels 1 to 30 and 4 jobs, worker 1 plays 2, 6, 10 and so on up to 30. The
                // workers' shares do not overlap and together cover the range.
                for (int l = options.from + w; l <= options.to; l += jobs)
                    mine.push_back(l);
                std::string text;
                for (const DifficultyCell& c : PlayDifficultyCells(options, mine))
                    text += CellLine(c);
                for (size_t done = 0; done < text.size();) {
                    // A write to a pipe may take only part of the text or be interrupted by a
                    // signal, so it goes on from the bytes already taken. It may also block until
                    // the parent gets round to this worker's pipe.
                    const ssize_t n = ::write(fds[1], text.data() + done, text.size() - done);
                    if (n < 0 && errno == EINTR) continue;
                    if (n <= 0) {
                        rc = 1;
                        break;
                    }
                    done += static_cast<size_t>(n);
                }
            }
            ::close(fds[1]);
            // _exit runs no exit handlers and flushes no streams, so the folder is released and
            // the output flushed by hand.
            platform::DataFolder::ReleaseEphemeral();
            std::fflush(nullptr);
            ::_exit(rc);
        }
        ::close(fds[1]);
        // The parent's copy of the write end is closed by now. If it stayed open, the read loop
        // below would never see the end of the pipe.
        workers.push_back({pid, fds[0]});
    }
    std::vector<DifficultyCell> cells;
    bool failed = false;
    for (Worker& w : workers) {
        std::string text;
        char buf[4096];
        for (;;) {
            // Zero means that the worker has closed its end, so one read may hold part of a line;
            // lines are split only once the whole text is there.
            const ssize_t n = ::read(w.fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            text.append(buf, static_cast<size_t>(n));
        }
        ::close(w.fd);
        int status = 0;
        // Waiting comes after the pipe is drained: a worker blocked on a full pipe would never
        // exit.
        while (::waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
        }
        // A worker ended by a signal has no exit status and counts as failed too.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failed = true;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            DifficultyCell c;
            if (ParseCellLine(line, c)) cells.push_back(c);
        }
    }
    if (failed) {
        std::fprintf(stderr, "vorlix: a worker of the difficulty report failed\n");
        return 1;
    }
    // Cells arrive worker by worker, such as levels 1, 5, 9 and then 2, 6, 10. The table fills its
    // columns in cell order, so pilots must be in order within each level.
    std::sort(cells.begin(), cells.end(),
              [](const DifficultyCell& a, const DifficultyCell& b) { return std::tie(a.level, a.pilot) < std::tie(b.level, b.pilot); });
    std::fputs(DifficultyTable(options, cells).c_str(), out);
    if (!options.chart.empty()) {
        char title[96];
        std::snprintf(title, sizeof title, "Levels %d to %d, %d runs per level and pilot, seed %u", options.from,
                      options.to, options.runs, options.seed);
        std::FILE* f = std::fopen(options.chart.c_str(), "w");
        const std::string svg = DifficultyChartSvg(options, cells, title);
        // fclose is checked as well because buffered data may reach the disk only then, and a full
        // disk would show up there.
        if (!f || std::fwrite(svg.data(), 1, svg.size(), f) != svg.size() || std::fclose(f) != 0) {
            std::fprintf(stderr, "vorlix: could not write the chart to %s\n", options.chart.c_str());
            return 1;
        }
    }
    return 0;
}

// Pools the runs instead of averaging the pilots' rates: five skilled pilots with 8 runs each and
// 1, 3, 5, 6 and 8 wins give 23 / 40 = 0.575. Without runs the rate is 0.
double SkilledWinRate(const DifficultyReportOptions& options, const std::vector<DifficultyCell>& cells, int level) {
    int runs = 0, wins = 0;
    for (const DifficultyCell& c : cells)
        if (c.level == level && Skilled(options.pilots[static_cast<size_t>(c.pilot)])) {
            runs += c.runs;
            wins += c.wins;
        }
    return runs ? static_cast<double>(wins) / runs : 0;
}

std::string DifficultyTable(const DifficultyReportOptions& options, const std::vector<DifficultyCell>& cells) {
    std::string t = "# share of runs won per level and pilot (" + std::to_string(options.runs) +
                    " runs each); traps: share of rings with deadly parts; skilled: all skill pilots together\n";
    char col[48];
    t += "level  traps";
    for (const std::string& p : options.pilots) {
        // The width of 11 matches the rates printed below, which keeps the columns aligned.
        std::snprintf(col, sizeof col, " %11s", p.c_str());
        t += col;
    }
    t += "  skilled\n";
    for (int level = options.from; level <= options.to; ++level) {
        double traps = 0;
        std::snprintf(col, sizeof col, "%5d", level);
        std::string row = col;
        // The rates are collected apart because the traps column stands before them but is known
        // only after the loop. It shows the value of the level's last cell.
        std::string rates;
        for (const DifficultyCell& c : cells) {
            if (c.level != level) continue;
            traps = c.trapShare;
            std::snprintf(col, sizeof col, " %11.2f", c.runs ? static_cast<double>(c.wins) / c.runs : 0.0);
            rates += col;
        }
        std::snprintf(col, sizeof col, "  %5.2f", traps);
        row += col + rates;
        std::snprintf(col, sizeof col, "  %7.2f\n", SkilledWinRate(options, cells, level));
        t += row + col;
    }
    return t;
}

std::string DifficultyChartSvg(const DifficultyReportOptions& options, const std::vector<DifficultyCell>& cells,
                               const std::string& title) {
    // Plot area in pixels; x is the level number, y the share of runs won.
    constexpr double W = 760, H = 360, LEFT = 60, TOP = 50, RIGHT = 170, BOTTOM = 50;
    // At least 1, so a single level does not divide by zero; it is then drawn at the left edge.
    const int span = std::max(1, options.to - options.from);
    // The plot is 760 - 60 - 170 = 530 wide: for levels 1 to 30, level 1 lies at 60 and level 30
    // at 590.
    auto x = [&](int level) { return LEFT + (W - LEFT - RIGHT) * (level - options.from) / span; };
    // SVG's y grows downwards, hence 1 - rate. With a plot height of 260, a rate of 1 lies at 50,
    // 0.5 at 180 and 0 at 310.
    auto y = [&](double rate) { return TOP + (H - TOP - BOTTOM) * (1 - rate); };
    static const char* const COLOURS[] = {"#9e9e9e", "#d7301f", "#fc8d59", "#e6b400",
                                          "#78c679", "#2c7fb8", "#6a51a3", "#333333"};
    std::ostringstream s;
    s.setf(std::ios::fixed);
    s.precision(1);
    // Used for text between tags, where quotes can stay as they are.
    auto escaped = [](const std::string& t) {
        std::string o;
        for (char c : t)
            o += c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '&' ? "&amp;" : std::string(1, c);
        return o;
    };
    s << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << W << "\" height=\"" << H << "\" viewBox=\"0 0 " << W
      << ' ' << H << "\" font-family=\"DejaVu Sans, sans-serif\" font-size=\"12\">\n";
    s << "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    s << "<text x=\"" << LEFT << "\" y=\"24\" font-size=\"15\" font-weight=\"bold\">Share of runs won</text>\n";
    s << "<text x=\"" << LEFT << "\" y=\"40\" fill=\"#555555\">" << escaped(title) << "</text>\n";
    for (int i = 0; i <= 4; ++i) {
        const double r = i / 4.0;
        s << "<line x1=\"" << LEFT << "\" x2=\"" << W - RIGHT << "\" y1=\"" << y(r) << "\" y2=\"" << y(r)
          << "\" stroke=\"#e0e0e0\"/>\n";
        s << "<text x=\"" << LEFT - 8 << "\" y=\"" << y(r) + 4 << "\" text-anchor=\"end\">" << i * 25 << "%</text>\n";
    }
    // Levels 1 to 30 have a span of 29 and so a step of 5: the labels are 1, 6, 11, 16, 21 and 26,
    // plus 30 because the last level is always labelled.
    const int tick = span > 40 ? 10 : span > 15 ? 5 : 1;
    for (int l = options.from; l <= options.to; ++l) {
        if ((l - options.from) % tick != 0 && l != options.to) continue;
        s << "<text x=\"" << x(l) << "\" y=\"" << H - BOTTOM + 18 << "\" text-anchor=\"middle\">" << l << "</text>\n";
    }
    s << "<text x=\"" << (LEFT + W - RIGHT) / 2 << "\" y=\"" << H - 12 << "\" text-anchor=\"middle\">level</text>\n";
    s << "<rect x=\"" << LEFT << "\" y=\"" << TOP << "\" width=\"" << W - LEFT - RIGHT << "\" height=\""
      << H - TOP - BOTTOM << "\" fill=\"none\" stroke=\"#888888\"/>\n";
    // Draws one curve and its legend entry in the right margin. rateOf maps a level to a rate from
    // 0 to 1, and row places the entry: row 0 at y 60, row 6 at 180.
    auto series = [&](const std::string& name, const std::string& colour, double width, const std::string& dash,
                      auto rateOf, int row) {
        s << "<polyline fill=\"none\" stroke=\"" << colour << "\" stroke-width=\"" << width << "\"";
        if (!dash.empty()) s << " stroke-dasharray=\"" << dash << "\"";
        s << " points=\"";
        for (int l = options.from; l <= options.to; ++l)
            s << x(l) << ',' << y(rateOf(l)) << ' ';
        s << "\"/>\n";
        const double ly = TOP + 10 + row * 20;
        s << "<line x1=\"" << W - RIGHT + 14 << "\" x2=\"" << W - RIGHT + 40 << "\" y1=\"" << ly << "\" y2=\"" << ly
          << "\" stroke=\"" << colour << "\" stroke-width=\"" << width << "\"";
        if (!dash.empty()) s << " stroke-dasharray=\"" << dash << "\"";
        s << "/>\n<text x=\"" << W - RIGHT + 46 << "\" y=\"" << ly + 4 << "\">" << escaped(name) << "</text>\n";
    };
    // The eight colours repeat from the ninth pilot on. A level without a played cell is drawn at
    // 0, so the line has a point for every level.
    for (size_t p = 0; p < options.pilots.size(); ++p)
        series(options.pilots[p], COLOURS[p % 8], 1.5, options.pilots[p] == "idle" ? "5,3" : "",
               [&](int level) {
                   for (const DifficultyCell& c : cells)
                       if (c.level == level && c.pilot == static_cast<int>(p) && c.runs)
                           return static_cast<double>(c.wins) / c.runs;
                   return 0.0;
               },
               static_cast<int>(p));
    // Drawn last, so it lies on top of the pilots' lines, and its legend entry follows theirs.
    series("skilled", "#000000", 3, "", [&](int level) { return SkilledWinRate(options, cells, level); },
           static_cast<int>(options.pilots.size()));
    s << "</svg>\n";
    return s.str();
}

} // namespace scenes
