// A checksum stops nearly every mutation of a replay before its fields, so the fuzz targets read a body
// under this build's head with a matching checksum: a whole replay has its head and checksum replaced,
// anything else is taken as the body.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/Replay.h"

namespace fuzzing {

// The bytes after the version string (session seed onwards), without the trailing checksum.
inline std::vector<uint8_t> ReplayBody(const uint8_t* data, size_t size) {
    constexpr size_t head = 8 + 2 + 4;
    if (size >= head + 4 && std::memcmp(data, "VRLXRPLY", 8) == 0) {
        uint32_t version = 0;
        std::memcpy(&version, data + 10, 4);
        if (version <= size - head - 4) return {data + head + version, data + size - 4};
    }
    return {data, data + size};
}

inline std::vector<uint8_t> SealedReplay(const std::vector<uint8_t>& body) {
    std::vector<uint8_t> out = {'V', 'R', 'L', 'X', 'R', 'P', 'L', 'Y'};
    const uint16_t format = scenes::Replay::FORMAT;
    const std::string version = scenes::GameVersion();
    const auto n = static_cast<uint32_t>(version.size());
    out.insert(out.end(), reinterpret_cast<const uint8_t*>(&format),
               reinterpret_cast<const uint8_t*>(&format) + 2);
    out.insert(out.end(), reinterpret_cast<const uint8_t*>(&n), reinterpret_cast<const uint8_t*>(&n) + 4);
    out.insert(out.end(), version.begin(), version.end());
    out.insert(out.end(), body.begin(), body.end());
    const uint32_t crc = scenes::Replay::Crc32(out.data(), out.size());
    out.insert(out.end(), reinterpret_cast<const uint8_t*>(&crc), reinterpret_cast<const uint8_t*>(&crc) + 4);
    return out;
}

} // namespace fuzzing
