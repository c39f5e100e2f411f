/*
 * Writes a level as compact JSON and reads it back strictly: one bad field rejects the whole
 * level, so a caller never gets a partly filled one. FromJson limits the text size before parsing
 * and the segment and ring counts before building records. ReadInt and ReadVec then check type and
 * range field by field, and keys that are not looked up are ignored.
 */
#include "gameplay/LevelDataJson.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace Snake {

using nlohmann::json;

namespace {
json Vec(platform::Vector3 v) {
    return json{{"x", v.x}, {"y", v.y}, {"z", v.z}};
}
bool ReadVec(const json& j, platform::Vector3& out) {
    if (!j.is_object()) return false;
    for (int i = 0; i < 3; ++i) {
        // Builds the one-letter key for this axis. A failure at y or z leaves the earlier
        // components of out already written, so out is usable only when the result is true.
        auto it = j.find(std::string(1, "xyz"[i]));
        if (it == j.end() || !it->is_number()) return false;
        // Only what a float holds: a larger number would not survive being written back.
        const double v = it->get<double>();
        if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return false;
        out[i] = static_cast<float>(v);
    }
    return true;
}
bool ReadInt(const json& j, const char* key, int32_t& out) {
    auto it = j.find(key);
    // A number written as 3.0 is parsed as floating point and is refused here.
    if (it == j.end() || !it->is_number_integer()) return false;
    // The parser stores non-negative integers as unsigned, so each kind is compared in its own
    // 64-bit type before narrowing. Otherwise 4294967295 could pass as -1.
    if (it->is_number_unsigned() ? it->get<uint64_t>() > uint64_t(std::numeric_limits<int32_t>::max())
                                 : it->get<int64_t>() < std::numeric_limits<int32_t>::min() ||
                                       it->get<int64_t>() > std::numeric_limits<int32_t>::max())
        return false;
    out = it->get<int32_t>();
    return true;
}
} // namespace

std::string LevelDataJson::ToJson(const LevelData& level) {
    json obs = json::array();
    for (const auto& o : level.m_obstacles)
        obs.push_back({{"pi", o.pi}, {"bh", o.bh}, {"p", Vec(o.p)}, {"r", Vec(o.r)}, {"di", o.di}});
    return json{{"ID", level.ID}, {"PipeLength", level.PipeLength}, {"m_obstacles", obs}}.dump();
}

std::optional<LevelData> LevelDataJson::FromJson(std::string_view text, std::string* error) {
    auto fail = [&](const char* why) -> std::optional<LevelData> {
        if (error) *error = std::string("level data: ") + why;
        return std::nullopt;
    };
    if (text.size() > LevelLimits::MAX_FILE_BYTES) return fail("too long");
    // The false argument turns exceptions off, so malformed text comes back as a discarded value
    // that the next line tests.
    json j = json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
    LevelData level;
    if (!ReadInt(j, "ID", level.ID) || !ReadInt(j, "PipeLength", level.PipeLength))
        return fail("no ID or PipeLength");
    if (level.PipeLength < 0) return fail("negative PipeLength");
    if (level.PipeLength > LevelLimits::MAX_SEGMENTS) return fail("too many segments");
    auto obs = j.find("m_obstacles");
    // An empty list is accepted; only a missing key or a value that is not an array fails.
    if (obs == j.end() || !obs->is_array()) return fail("no m_obstacles list");
    if (obs->size() > LevelLimits::MAX_RINGS) return fail("too many ring records");
    for (const auto& o : *obs) {
        SDObstacleData d;
        if (!o.is_object() || !ReadInt(o, "pi", d.pi) || !ReadInt(o, "bh", d.bh) || !ReadInt(o, "di", d.di))
            return fail("a record lacks pi, bh or di");
        if (d.bh < 0 || d.bh > 3) return fail("a record has an unknown behaviour");
        // A missing key becomes a null value, which ReadVec refuses because it is not an object.
        // value() needs o to be an object, which the check above ensures.
        if (!ReadVec(o.value("p", json()), d.p) || !ReadVec(o.value("r", json()), d.r))
            return fail("a record lacks p or r");
        level.m_obstacles.push_back(d);
    }
    return level;
}

} // namespace Snake
