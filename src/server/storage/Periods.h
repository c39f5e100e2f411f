// The leaderboards' periods and the bucket a moment falls in: all time, the UTC day, the ISO week
// (Monday to Sunday, week 1 holds the year's first Thursday).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/storage/Storage.h"

namespace server {

enum class Period : uint8_t { All = 0, Day = 1, Week = 2 };

inline constexpr Board BOARDS[] = {Board::Score, Board::Size};
inline constexpr Period PERIODS[] = {Period::All, Period::Day, Period::Week};

std::string_view BoardName(Board board);   // "score", "size"
std::string_view PeriodName(Period period); // "all", "day", "week"
std::optional<Board> ParseBoard(std::string_view name);
std::optional<Period> ParsePeriod(std::string_view name);

// "all", "2026-12-25" or "2026-W52" for the moment `timeMs` (ms since the epoch, UTC).
std::string PeriodBucket(Period period, int64_t timeMs);
// "2026-12-25" for a count of days since the epoch.
std::string DayName(int64_t daysSinceEpoch);
inline BoardKey KeyAt(Board board, Period period, int64_t timeMs) {
    return {board, PeriodBucket(period, timeMs)};
}

} // namespace server
