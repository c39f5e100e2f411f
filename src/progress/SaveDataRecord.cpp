/*
 * Builds, resets, clamps and converts the player's record without touching any storage.
 * Construction runs through the reset, so a new record already owns skin 0, and parsing starts
 * from such a record and overwrites the fields it finds. Parsing checks types and the 32-bit range
 * only; bringing levels, diamonds and skin indices into a playable range is left to the clamp,
 * which the loader calls afterwards.
 */
#include "progress/SaveData.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>

// The record on its own, without the player storage behind its saving setters: construction, reset,
// its JSON and the clamps a run needs. The save's fuzz target builds from this file alone.
namespace Zuv {

SaveData::SaveData() {
    Reset();
}

bool SaveData::IsSkinOwned(int32_t skin) const {
    return std::find(m_skinsOwned.begin(), m_skinsOwned.end(), skin) != m_skinsOwned.end();
}

void SaveData::Reset() {
    m_videoCount = 0;
    m_currentLevel = 0;
    // The constructor arrives here with an empty list and gets skin 0; a later reset finds it
    // present and adds no duplicate.
    if (!IsSkinOwned(0)) m_skinsOwned.push_back(0);
    m_currentSkin = 0;
    m_vortexSkin = 0;
}

bool SaveData::ClampForRun(int32_t snakeSkinCount, int32_t pipeSkinCount) {
    // The copy lets the comparison at the end, which covers every field, tell whether any clamp
    // changed something.
    const SaveData before = *this;
    m_currentLevel = std::clamp(m_currentLevel, 0, MAX_LEVEL);
    m_diamond = std::max(m_diamond, 0);
    // A negative count, the default, means the catalogue size is unknown and skips the check. With
    // 5 skins, index 4 stays and index 5 falls back to 0.
    if (snakeSkinCount >= 0 && (m_currentSkin < 0 || m_currentSkin >= snakeSkinCount)) m_currentSkin = 0;
    if (pipeSkinCount >= 0 && (m_vortexSkin < 0 || m_vortexSkin >= pipeSkinCount)) m_vortexSkin = 0;
    return !(before == *this);
}

// Appending the fields by hand keeps them in declaration order, where the library's default object
// type would sort the keys. The values are all integers, so nothing needs escaping.
std::string SaveData::ToJson() const {
    std::string s;
    s.reserve(160);
    s += "{\"m_videoCount\":";
    s += std::to_string(m_videoCount);
    s += ",\"m_currentLevel\":";
    s += std::to_string(m_currentLevel);
    s += ",\"m_diamond\":";
    s += std::to_string(m_diamond);
    s += ",\"m_skinsOwned\":[";
    for (size_t i = 0; i < m_skinsOwned.size(); ++i) {
        if (i) s += ',';
        s += std::to_string(m_skinsOwned[i]);
    }
    s += "],\"m_currentSkin\":";
    s += std::to_string(m_currentSkin);
    s += ",\"m_consecutiveDays\":";
    s += std::to_string(m_consecutiveDays);
    s += ",\"m_vortexSkin\":";
    s += std::to_string(m_vortexSkin);
    s += '}';
    return s;
}

namespace {
// Accepts integers that fit in 32 bits and leaves `out` untouched otherwise; 3.0 is a float to the
// parser and is refused.
bool ReadInt(const nlohmann::json& v, int32_t& out) {
    if (!v.is_number_integer()) return false;
    // Unsigned values need their own check: 18446744073709551615 read as signed 64-bit would
    // become -1 and pass the range test below.
    if (v.is_number_unsigned()) {
        auto u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
        out = static_cast<int32_t>(u);
        return true;
    }
    auto i = v.get<int64_t>();
    if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max()) return false;
    out = static_cast<int32_t>(i);
    return true;
}
} // namespace

std::optional<SaveData> SaveData::FromJson(std::string_view text) {
    nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    // With exceptions off, a syntax error gives a discarded value, which is not an object, so
    // broken text and a top-level array both end here.
    if (!j.is_object()) return std::nullopt;
    SaveData d;
    struct Field {
        const char* key;
        int32_t SaveData::*member;
    };
    static constexpr Field ints[] = {{"m_videoCount", &SaveData::m_videoCount},
                                     {"m_currentLevel", &SaveData::m_currentLevel},
                                     {"m_diamond", &SaveData::m_diamond},
                                     {"m_currentSkin", &SaveData::m_currentSkin},
                                     {"m_consecutiveDays", &SaveData::m_consecutiveDays},
                                     {"m_vortexSkin", &SaveData::m_vortexSkin}};
    // Keys outside this table and the skin list are ignored, but one known key with a bad value
    // rejects the whole record.
    for (const Field& f : ints) {
        auto it = j.find(f.key);
        if (it != j.end() && !ReadInt(*it, d.*f.member)) return std::nullopt;
    }
    if (auto it = j.find("m_skinsOwned"); it != j.end()) {
        if (!it->is_array()) return std::nullopt;
        // The constructor already put skin 0 in the list; without the clear, a stored [0,3] would
        // load as 0, 0, 3.
        d.m_skinsOwned.clear();
        for (const auto& v : *it) {
            int32_t skin = 0;
            if (!ReadInt(v, skin)) return std::nullopt;
            d.m_skinsOwned.push_back(skin);
        }
    }
    return d;
}

} // namespace Zuv
