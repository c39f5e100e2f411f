// `vorlix --difficulty-report FROM..TO`: how hard each level is, measured rather than guessed. Every level
// is played headless a number of times by each pilot (one that only taps to start, then players of rising
// skill), each run on a fresh layout and seed; the report prints the share of runs won per level and
// pilot and can draw them as an SVG chart.
#pragma once
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace scenes {

struct DifficultyReportOptions {
    int from = 1; // level numbers as the player sees them
    int to = 30;
    int runs = 8; // per level and pilot
    std::vector<std::string> pilots = {"idle", "skill:0", "skill:0.25", "skill:0.5", "skill:0.75", "skill:1"};
    uint32_t seed = 1;
    int jobs = 4;          // processes playing levels side by side
    std::string chart;     // write the SVG chart here (empty: none)
    long frameLimit = 7200; // a run still going after this many frames counts as lost
};

// One level and pilot.
struct DifficultyCell {
    int level = 0;
    int pilot = 0; // index into the options' pilots
    int runs = 0;
    int wins = 0;
    double percent = 0;   // mean progress reached, 0..100
    double trapShare = 0; // mean share of the level's rings that carry deadly parts
};

// "FROM..TO" (or one number) as level numbers from 1 to the last level; nullopt when malformed.
std::optional<std::pair<int, int>> ParseLevelRange(const std::string& text);

// Plays the cells of `levels` in this process (it must have no engine of its own yet).
std::vector<DifficultyCell> PlayDifficultyCells(const DifficultyReportOptions& options, const std::vector<int>& levels);

// Plays every level (spread over `jobs` processes), prints the table to `out` and writes the chart.
// Returns the process exit code.
int RunDifficultyReport(const DifficultyReportOptions& options, std::FILE* out);

// The win-rate table as printed, and the chart as SVG text.
std::string DifficultyTable(const DifficultyReportOptions& options, const std::vector<DifficultyCell>& cells);
std::string DifficultyChartSvg(const DifficultyReportOptions& options, const std::vector<DifficultyCell>& cells,
                               const std::string& title);

// The share of wins over the skilled pilots (every pilot but "idle" and "bad"), 0..1: one number per level.
double SkilledWinRate(const DifficultyReportOptions& options, const std::vector<DifficultyCell>& cells, int level);

} // namespace scenes
