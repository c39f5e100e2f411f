/*
 * Turns board and period names into enum values and back, and a moment into the text of its
 * bucket. PeriodBucket floors the time to whole UTC days, from which the day's name or the ISO
 * week is worked out.
 */
#include "server/storage/Periods.h"

#include <chrono>
#include <cstdio>

namespace server {

namespace {

constexpr int64_t MS_PER_DAY = 86'400'000;

// C++ division rounds toward zero; this rounds down, so -1 / 7 gives -1 and times before 1970 land
// in the right day and week.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

std::chrono::year_month_day DayOf(int64_t days) {
    return std::chrono::year_month_day{std::chrono::sys_days{std::chrono::days{days}}};
}

} // namespace

std::string_view BoardName(Board board) { return board == Board::Score ? "score" : "size"; }

std::string_view PeriodName(Period period) {
    switch (period) {
    case Period::All: return "all";
    case Period::Day: return "day";
    case Period::Week: return "week";
    }
    return "all";
}

std::optional<Board> ParseBoard(std::string_view name) {
    for (Board b : BOARDS)
        if (BoardName(b) == name) return b;
    // Matching is exact and case-sensitive, so "Score" gives nullopt.
    return std::nullopt;
}

std::optional<Period> ParsePeriod(std::string_view name) {
    for (Period p : PERIODS)
        if (PeriodName(p) == name) return p;
    return std::nullopt;
}

std::string DayName(int64_t daysSinceEpoch) {
    const auto ymd = DayOf(daysSinceEpoch);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day()));
    return text;
}

std::string PeriodBucket(Period period, int64_t timeMs) {
    const int64_t days = FloorDiv(timeMs, MS_PER_DAY);
    char text[16];
    if (period == Period::Day) return DayName(days);
    if (period == Period::Week) {
        // The ISO year is the year of the week's Thursday; 1970-01-01 was a Thursday.
        const int64_t weekday = (days + 3) - FloorDiv(days + 3, 7) * 7; // Monday 0
        // Friday 2027-01-01 has weekday 4, so its Thursday is 2026-12-31. That is 364 days after 1
        // January 2026, and 364 / 7 + 1 gives "2026-W53".
        const int64_t thursday = days - weekday + 3;
        const auto ymd = DayOf(thursday);
        const int64_t jan1 =
            std::chrono::sys_days{ymd.year() / std::chrono::January / 1}.time_since_epoch().count();
        std::snprintf(text, sizeof text, "%04d-W%02d", int(ymd.year()), int((thursday - jan1) / 7 + 1));
        return text;
    }
    return "all";
}

} // namespace server
