/*
 * Turns one ReportData into either plain text or an SVG page with two bar charts and a summary
 * line. Both outputs use Percent for the return rates, so the figures read the same in each. The
 * charts share Bars, which places everything from the box it is given and writes its numbers
 * through Num.
 */
#include "server/ReportOutput.h"

#include <algorithm>
#include <cstdio>

namespace server {

namespace {

std::string Percent(const ReportRetention& r) {
    // Without this an empty cohort would divide by zero below. Otherwise 3 returned out of 8 reads
    // 37.5% (3 of 8).
    if (r.cohort == 0) return "n/a (no player old enough yet)";
    char text[64];
    std::snprintf(text, sizeof text, "%.1f%% (%lld of %lld)", 100.0 * double(r.returned) / double(r.cohort),
                  static_cast<long long>(r.returned), static_cast<long long>(r.cohort));
    return text;
}

std::string Num(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

// One bar chart in a box at (x, y): labels under the bars, values over them.
std::string Bars(double x, double y, double w, double h, const std::string& title,
                 const std::vector<std::pair<std::string, int64_t>>& bars, const char* colour) {
    std::string s = "<text x=\"" + Num(x) + "\" y=\"" + Num(y - 12) + "\" class=\"t\">" + title + "</text>\n";
    s += "<line x1=\"" + Num(x) + "\" y1=\"" + Num(y + h) + "\" x2=\"" + Num(x + w) + "\" y2=\"" + Num(y + h) +
         "\" stroke=\"#888\"/>\n";
    // The title and base line are already in s, so an empty chart keeps its place on the page.
    if (bars.empty()) return s + "<text x=\"" + Num(x) + "\" y=\"" + Num(y + h / 2) + "\">no data yet</text>\n";
    // Starts at 1, not 0, so a chart whose values are all zero does not divide by zero.
    int64_t top = 1;
    for (const auto& b : bars) top = std::max(top, b.second);
    const double slot = w / double(bars.size());
    // Thins the labels on long charts: up to 23 bars each get one, while 30 bars give 30 / 12 = 2,
    // so every second bar is labelled.
    const size_t labelEvery = std::max<size_t>(1, bars.size() / 12);
    for (size_t i = 0; i < bars.size(); ++i) {
        // The tallest bar fills the box: with h = 200 and a top of 10, a value of 5 is 100 high.
        // SVG y grows downwards, so the rect starts at y + h - bh to stand on the base line.
        const double bh = h * double(bars[i].second) / double(top);
        // A bar takes the middle 80% of its slot, leaving a tenth free on each side.
        const double bx = x + slot * double(i) + slot * 0.1;
        // The nested title lets a viewer show the name and value on hover, also for bars that get
        // no printed label.
        s += "<rect x=\"" + Num(bx) + "\" y=\"" + Num(y + h - bh) + "\" width=\"" + Num(slot * 0.8) + "\" height=\"" +
             Num(bh) + "\" fill=\"" + colour + "\"><title>" + bars[i].first + ": " + std::to_string(bars[i].second) +
             "</title></rect>\n";
        if (i % labelEvery == 0) {
            s += "<text x=\"" + Num(bx + slot * 0.4) + "\" y=\"" + Num(y + h + 16) + "\" class=\"l\">" + bars[i].first +
                 "</text>\n";
            s += "<text x=\"" + Num(bx + slot * 0.4) + "\" y=\"" + Num(y + h - bh - 4) + "\" class=\"l\">" +
                 std::to_string(bars[i].second) + "</text>\n";
        }
    }
    return s;
}

} // namespace

std::string ReportText(const ReportData& r) {
    std::string out = "installs: " + std::to_string(r.installs) + "\n";
    out += "day-1 return: " + Percent(r.day1) + "\n";
    out += "day-7 return: " + Percent(r.day7) + "\n";
    out += "daily players (day, installs, active):\n";
    for (const auto& d : r.days)
        out += "  " + d.day + "  " + std::to_string(d.installs) + "  " + std::to_string(d.actives) + "\n";
    out += "level funnel (level, players who reached it):\n";
    for (const auto& [level, players] : r.funnel)
        out += "  " + std::to_string(level) + "  " + std::to_string(players) + "\n";
    return out;
}

std::string ReportChartSvg(const ReportData& r) {
    std::vector<std::pair<std::string, int64_t>> funnel, daily;
    for (const auto& [level, players] : r.funnel) funnel.emplace_back(std::to_string(level), players);
    // Drops the first five characters, which shortens a day written YYYY-MM-DD to MM-DD so the
    // labels fit. substr throws std::out_of_range if the string is shorter than that.
    for (const auto& d : r.days) daily.emplace_back(d.day.substr(5), d.actives);
    std::string s = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"900\" height=\"640\" "
                    "font-family=\"DejaVu Sans, sans-serif\" font-size=\"11\">\n"
                    "<style>.t{font-size:16px;font-weight:bold}.l{text-anchor:middle}</style>\n"
                    "<rect width=\"900\" height=\"640\" fill=\"white\"/>\n";
    // The boxes span 60 to 260 and 360 to 560 down the page. Labels hang 16 below a box and titles
    // sit 12 above it, so moving or enlarging one must leave room for both and for the summary at
    // 620.
    s += Bars(60, 60, 800, 200, "Players who reached each level", funnel, "#3b7dd8");
    s += Bars(60, 360, 800, 200, "Players active each day (UTC)", daily, "#e0792b");
    s += "<text x=\"60\" y=\"620\">installs " + std::to_string(r.installs) + ", day-1 return " + Percent(r.day1) +
         ", day-7 return " + Percent(r.day7) + "</text>\n</svg>\n";
    return s;
}

} // namespace server
