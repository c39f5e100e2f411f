#include <gtest/gtest.h>

#include <chrono>

#include "server/storage/Periods.h"

namespace {

int64_t Ms(int y, unsigned m, unsigned d, int hour = 12) {
    using namespace std::chrono;
    const auto days = sys_days{year{y} / month{m} / day{d}}.time_since_epoch().count();
    return (int64_t(days) * 24 + hour) * 3'600'000;
}

TEST(ServerPeriods, DayAndIsoWeekBucketsAtTheYearsEdges) {
    struct Case {
        int64_t ms;
        const char* day;
        const char* week;
    };
    for (const Case& c : {
             Case{Ms(2026, 12, 25), "2026-12-25", "2026-W52"},
             Case{Ms(2026, 12, 28, 0), "2026-12-28", "2026-W53"}, // 2026 has 53 ISO weeks
             Case{Ms(2027, 1, 3, 23), "2027-01-03", "2026-W53"},  // a Sunday still in last year's week
             Case{Ms(2027, 1, 4, 0), "2027-01-04", "2027-W01"},   // Monday starts week 1
             Case{Ms(2024, 12, 30), "2024-12-30", "2025-W01"},    // December day in next year's week 1
             Case{Ms(1970, 1, 1, 0), "1970-01-01", "1970-W01"},
             Case{Ms(1969, 12, 31, 23), "1969-12-31", "1970-W01"}, // before the epoch rounds down, not up
         }) {
        EXPECT_EQ(server::PeriodBucket(server::Period::Day, c.ms), c.day) << c.ms;
        EXPECT_EQ(server::PeriodBucket(server::Period::Week, c.ms), c.week) << c.ms;
        EXPECT_EQ(server::PeriodBucket(server::Period::All, c.ms), "all");
    }
}

} // namespace
