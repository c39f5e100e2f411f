/*
 * Turns level text into a list of problems in two stages. CheckText reads the JSON fields and
 * stops there if one cannot be read; Check then judges the values and walks the rings in order to
 * see whether the snake can turn fast enough to pass them. That walk keeps the roll angles the
 * head may hold as a bitset, widens it by the turn possible between two rings and cuts it down to
 * the next ring's gaps. CheckFile joins catalogue loading, size-limited reading and CheckText, and
 * turns the outcome into an exit code.
 */
#include "content/LevelCheck.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/core/Log.h"
#include "platform/storage/Files.h"
#include "progress/SaveData.h"

namespace content {

namespace {
using nlohmann::json;
using platform::Str;

// Read-side helpers that say what is wrong instead of stopping at the first fault.
struct Reader {
    // A reference, so the reader for the level and those for the ring records append to one list,
    // in reading order.
    std::vector<LevelProblem>& problems;
    int record;

    void Problem(std::string what) { problems.push_back({record, std::move(what)}); }

    bool Int(const json& j, const char* key, int32_t& out) {
        auto it = j.find(key);
        if (it == j.end()) {
            Problem(Str("has no \"", key, "\""));
            return false;
        }
        if (!it->is_number_integer()) {
            Problem(Str("\"", key, "\" is not a whole number"));
            return false;
        }
        // An unsigned value above INT64_MAX would wrap when read as signed: 18446744073709551615
        // would become -1, which is a valid "pi". Clamping it to the largest int64 makes the range
        // check below refuse it.
        const int64_t v = it->is_number_unsigned() && it->get<uint64_t>() > INT64_MAX
                              ? std::numeric_limits<int64_t>::max()
                              : it->get<int64_t>();
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
            Problem(Str("\"", key, "\" is out of range"));
            return false;
        }
        out = static_cast<int32_t>(v);
        return true;
    }

    bool Vec(const json& j, const char* key, platform::Vector3& out) {
        auto it = j.find(key);
        if (it == j.end() || !it->is_object()) {
            Problem(Str("has no \"", key, "\" object with x, y, z"));
            return false;
        }
        bool ok = true;
        for (int i = 0; i < 3; ++i) {
            const char axis[2] = {"xyz"[i], 0};
            auto c = it->find(axis);
            // The limit is tested on the double, before narrowing: 1e39 is finite as a double but
            // does not fit a float. A bad axis does not end the loop, so one pass reports all
            // three.
            if (c == it->end() || !c->is_number() || !std::isfinite(c->get<double>()) ||
                std::fabs(c->get<double>()) > std::numeric_limits<float>::max()) {
                Problem(Str("\"", key, ".", axis, "\" is missing or not a finite number"));
                ok = false;
            } else {
                out[i] = c->get<float>();
            }
        }
        return ok;
    }
};

// Roll angles as 720 half-degree bins around the tube.
constexpr int BINS = 720;
constexpr float BIN_DEG = 360.f / BINS;
using Rolls = std::bitset<BINS>;

int Bin(float deg) {
    // fmod keeps the sign of its input, so -90 becomes 270 and lands in bin 540. Rounding can
    // reach 720, as 359.8 does, and the modulo brings that back to bin 0.
    float d = std::fmod(deg, 360.f);
    if (d < 0) d += 360.f;
    return static_cast<int>(std::lround(d / BIN_DEG)) % BINS;
}

// Rolls at which the head's centre passes a gap of the ring cleanly.
Rolls GapRolls(const ObstacleDef& def, float ringRoll, float headHalfSpan) {
    Rolls out;
    for (const GapDef& g : def.gaps) {
        // The head has width, so its centre has less room than the gap: a 40 degree gap with a 6
        // degree half span leaves 14 degrees, or 28 bins, on each side of the middle. A gap no
        // wider than the head leaves just its middle bin.
        const float half = std::max(0.f, g.width / 2 - headHalfSpan);
        const int steps = static_cast<int>(half / BIN_DEG);
        const int centre = Bin(ringRoll + g.at);
        for (int s = -steps; s <= steps; ++s)
            out.set(static_cast<size_t>(((centre + s) % BINS + BINS) % BINS));
    }
    return out;
}

// Every roll within `deg` of a roll in `from`.
Rolls Widen(const Rolls& from, float deg) {
    // Half a turn either way covers the whole circle. Returning here also keeps a very large turn
    // away from the int conversion below.
    if (deg >= 180.f) return Rolls().set();
    const int steps = static_cast<int>(deg / BIN_DEG);
    Rolls out = from;
    Rolls left = from, right = from;
    for (int s = 0; s < steps; ++s) {
        // A rotation by one bin: the bit that the first shift drops at one end is put back at the
        // other by the second shift, so rolls near 0 and 360 stay neighbours. A part of a bin is
        // not counted, so 10.7 degrees gives 21 steps.
        left = (left << 1) | (left >> (BINS - 1));
        right = (right >> 1) | (right << (BINS - 1));
        out |= left | right;
    }
    return out;
}

// Smallest turn from any roll of `from` to any roll of `to`, degrees.
float Distance(const Rolls& from, const Rolls& to) {
    // Widens by half a degree at a time until the sets touch, so bins 0 and 90 are 45 degrees
    // apart. At the last step the widened set is full, so the 180 after the loop is reached just
    // when `to` is empty.
    for (int s = 0; s <= BINS / 2; ++s)
        if ((Widen(from, s * BIN_DEG) & to).any()) return s * BIN_DEG;
    return 180.f;
}

const ObstacleDef* Template(const CatalogueDef& cat, int pi) {
    if (pi == -1) return &cat.finish;
    if (pi >= 0 && pi < static_cast<int>(cat.templates.size()))
        return &cat.templates[static_cast<size_t>(pi)];
    return nullptr;
}
} // namespace

std::vector<LevelProblem> LevelCheck::CheckText(std::string_view text, const CatalogueDef& catalogue,
                                                Snake::LevelData* parsed, const LevelReach& reach) {
    std::vector<LevelProblem> problems;
    using Limits = Snake::LevelLimits;
    // Checked before parsing, so an oversized text costs no parsing work.
    if (text.size() > Limits::MAX_FILE_BYTES) {
        problems.push_back(
            {-1, Str("is ", text.size(), " bytes; a level file holds at most ", Limits::MAX_FILE_BYTES)});
        return problems;
    }
    json doc;
    try {
        doc = json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {
        // "[json.exception.parse_error.101] parse error at line 3, column 5: ..." without the tag.
        std::string why = e.what();
        if (auto at = why.find("] "); at != std::string::npos) why = why.substr(at + 2);
        problems.push_back({-1, "not JSON: " + why});
        return problems;
    }
    if (!doc.is_object()) {
        problems.push_back({-1, "not a level: the file must hold one JSON object"});
        return problems;
    }
    Snake::LevelData level;
    Reader top{problems, -1};
    bool usable = top.Int(doc, "ID", level.ID);
    // The read stands before `&& usable` so that it runs even after an earlier failure; the other
    // way round, short-circuiting would skip it and its problem would go unreported. The ring
    // fields below follow the same order.
    usable = top.Int(doc, "PipeLength", level.PipeLength) && usable;
    auto list = doc.find("m_obstacles");
    if (list == doc.end() || !list->is_array()) {
        top.Problem("has no \"m_obstacles\" list of ring records");
        return problems;
    }
    // Beyond these the game could not build the level at all: refused before anything else is read.
    if (list->size() > Limits::MAX_RINGS) {
        top.Problem(Str("has ", list->size(), " ring records; a level holds at most ", Limits::MAX_RINGS));
        return problems;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        const json& o = (*list)[i];
        // The reader carries the position in the JSON list, so messages keep the right record
        // number even after an entry that is not an object was skipped.
        Reader r{problems, static_cast<int>(i)};
        Snake::SDObstacleData d;
        if (!o.is_object()) {
            r.Problem("is not an object");
            usable = false;
            continue;
        }
        bool ok = r.Int(o, "pi", d.pi);
        ok = r.Int(o, "bh", d.bh) && ok;
        ok = r.Int(o, "di", d.di) && ok;
        ok = r.Vec(o, "p", d.p) && ok;
        ok = r.Vec(o, "r", d.r) && ok;
        usable = usable && ok;
        level.m_obstacles.push_back(d);
    }
    // Checks of the values only make sense once every field could be read.
    if (!usable) return problems;
    auto more = Check(level, catalogue, reach);
    problems.insert(problems.end(), more.begin(), more.end());
    // The level is handed over once its fields could be read, even if Check found problems, so a
    // caller must look at the returned list before using it.
    if (parsed) *parsed = std::move(level);
    return problems;
}

std::vector<LevelProblem> LevelCheck::Check(const Snake::LevelData& level, const CatalogueDef& catalogue,
                                            const LevelReach& reach) {
    std::vector<LevelProblem> problems;
    auto whole = [&](std::string what) { problems.push_back({-1, std::move(what)}); };
    if (level.ID < 0) whole(Str("\"ID\" is ", level.ID, "; level numbers count from 0"));
    if (level.ID > Zuv::SaveData::MAX_LEVEL)
        whole(Str("\"ID\" is ", level.ID, "; the game plays levels 0..", Zuv::SaveData::MAX_LEVEL));
    if (level.PipeLength < 1)
        whole(Str("\"PipeLength\" is ", level.PipeLength, "; a level needs 1 segment or more"));
    if (level.PipeLength > Snake::LevelLimits::MAX_SEGMENTS)
        whole(Str("\"PipeLength\" is ", level.PipeLength, "; a level holds at most ",
                  Snake::LevelLimits::MAX_SEGMENTS, " segments"));
    if (level.m_obstacles.size() > Snake::LevelLimits::MAX_RINGS) {
        whole(Str("has ", level.m_obstacles.size(), " ring records; a level holds at most ",
                  Snake::LevelLimits::MAX_RINGS));
        // The ring walk below is not started for an oversized list, which also covers levels that
        // did not come through CheckText.
        return problems;
    }
    const auto& obs = level.m_obstacles;
    if (obs.empty()) {
        whole("has no ring records");
        return problems;
    }
    const int last = static_cast<int>(obs.size()) - 1;
    int finishes = 0;
    for (const auto& o : obs)
        finishes += o.pi == -1;
    if (finishes == 0)
        whole("has no finish ring: the last record needs \"pi\": -1");
    else if (obs.back().pi != -1)
        whole("does not end with the finish ring: the last record needs \"pi\": -1");
    // With 10 segments of 99.9 the tube ends at z 999, and the check in the loop refuses rings
    // beyond 998. A negative PipeLength, reported above, counts as 0 here.
    const float tubeEnd = static_cast<float>(std::max(level.PipeLength, 0)) * reach.tubeSegment;

    Rolls reachable;
    reachable.set(static_cast<size_t>(Bin(0))); // the snake waits at roll 0
    float prevZ = reach.startZ;
    int prevRecord = -1;
    for (int i = 0; i <= last; ++i) {
        const Snake::SDObstacleData& o = obs[static_cast<size_t>(i)];
        auto at = [&](std::string what) { problems.push_back({i, std::move(what)}); };
        const ObstacleDef* def = Template(catalogue, o.pi);
        if (!def)
            at(Str("unknown template index ", o.pi, " (the catalogue has 0..", catalogue.templates.size() - 1,
                   ", and -1 for the finish ring)"));
        if (o.pi == -1 && i != last) at("the finish ring must be the last record");
        if (o.bh < 0 || o.bh > 3)
            at(Str("unknown behaviour ", o.bh,
                   " (0 Normal, 1 Rotate, 2 RotateAtBegin, 3 RotateAndChangeDir)"));
        if (o.di < -1)
            at(Str("diamond selector ", o.di, " points at no slot (-1 for none, else a slot number)"));
        if (def && o.di >= static_cast<int>(def->gaps.size()))
            at(Str("diamond selector ", o.di, " points at no slot: template \"", def->name,
                   "\" has slots 0..", def->gaps.size() - 1));
        if (o.p.x != 0 || o.p.y != 0 || o.r.x != 0 || o.r.y != 0)
            at("is off the track's axis: p.x, p.y, r.x and r.y must be 0 (the roll goes in r.z)");
        // Written as "not greater", so two rings at the same z are refused as well.
        if (i > 0 && !(o.p.z > obs[static_cast<size_t>(i - 1)].p.z))
            at(Str("z ", o.p.z, " is not past the previous ring's z ", obs[static_cast<size_t>(i - 1)].p.z));
        if (o.p.z <= reach.startZ)
            at(Str("z ", o.p.z, " is not ahead of the snake's start at z ", reach.startZ));
        if (level.PipeLength >= 1 && o.p.z > tubeEnd - 1.f)
            at(Str("z ", o.p.z, " lies past the tube's end at z ", tubeEnd - 1.f, " (PipeLength ",
                   level.PipeLength, ")"));
        // A ring with an unknown template or a z that does not advance is left out of the walk.
        // prevZ stays where it was, so the next ring is measured from the last one judged and the
        // time below is above zero.
        if (!def || !(o.p.z > prevZ)) continue;

        // Can the head get from a gap it could have passed last to a gap of this ring in time?
        const float seconds = (o.p.z - prevZ) / reach.forwardSpeed;
        // With the default reach, rings 5.5 units apart leave 0.25 s and about 100 degrees of
        // turn, which Widen takes as 200 bins each way.
        const float turn = reach.spinDegPerSec * seconds;
        const Rolls gaps = GapRolls(*def, o.r.z, reach.headHalfSpan);
        const Rolls next = Widen(reachable, turn) & gaps;
        if (next.none()) {
            const std::string from =
                prevRecord < 0 ? std::string("the start") : Str("m_obstacles[", prevRecord, "]");
            at(Str("no gap can be reached from ", from, " at top turning speed: it needs a ",
                   std::lround(Distance(reachable, gaps)), " degree turn in ", seconds, " s, at most ",
                   std::lround(turn)));
            reachable = gaps; // judge the rings after it on their own
        } else {
            // Just the gap rolls that could be reached carry on: if one of two gaps was too far
            // away, the next ring is judged from the other alone.
            reachable = next;
        }
        prevZ = o.p.z;
        prevRecord = i;
    }
    return problems;
}

std::string LevelCheck::Format(const std::string& file, const LevelProblem& p) {
    if (p.record < 0) return Str(file, ": ", p.what);
    return Str(file, ": m_obstacles[", p.record, "]: ", p.what);
}

std::optional<std::string> LevelCheck::ReadLevelFile(const std::string& path, std::string& why) {
    bool tooLong = false;
    // `why` is written on failure alone, and the flag tells a file that is too long from one that
    // cannot be read.
    auto text = platform::Files::ReadAtMost(path, Snake::LevelLimits::MAX_FILE_BYTES, &tooLong);
    if (!text)
        why = tooLong ? Str("is over ", Snake::LevelLimits::MAX_FILE_BYTES,
                            " bytes; a level file holds at most that")
                      : std::string("cannot be read");
    return text;
}

int LevelCheck::CheckFile(const std::string& path, std::FILE* out) {
    std::string why;
    auto catalogue = ObstacleCatalogue::Load(&why);
    if (!catalogue) {
        std::fprintf(out, "vorlix: %s\n", why.c_str());
        return 1;
    }

    auto text = ReadLevelFile(path, why);
    if (!text) {
        std::fprintf(out, "%s: %s\n", path.c_str(), why.c_str());
        return 1;
    }
    // No index is expected here, so the ID is not compared with the file's number as
    // DesignedLevels::Load does.
    const auto problems = CheckText(*text, *catalogue);
    for (const auto& p : problems)
        std::fprintf(out, "%s\n", Format(path, p).c_str());
    if (problems.empty()) std::fprintf(out, "%s: ok\n", path.c_str());
    return problems.empty() ? 0 : 1;
}

} // namespace content
