// Feeds arbitrary bytes to the replay reader: it must end, refuse with a reason or accept, and whatever it
// accepts must hold together (runs in order inside the frames, every number in the ranges the game builds
// from) and write back to the same bytes. A checksum stops nearly every mutation before the fields, so
// the body is also read under this build's head and a checksum made to match: a whole replay has its head
// and checksum replaced, anything else is taken as the body.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/Replay.h"
#include "progress/SaveData.h"

namespace {
void Require(bool ok) {
    if (!ok) std::abort();
}

// The bytes after the version string (session seed onwards), without the trailing checksum.
std::vector<uint8_t> Body(const uint8_t* data, size_t size) {
    constexpr size_t head = 8 + 2 + 4;
    if (size >= head + 4 && std::memcmp(data, "VRLXRPLY", 8) == 0) {
        uint32_t version = 0;
        std::memcpy(&version, data + 10, 4);
        if (version <= size - head - 4) return {data + head + version, data + size - 4};
    }
    return {data, data + size};
}

std::vector<uint8_t> Sealed(const std::vector<uint8_t>& body) {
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

void Check(const uint8_t* data, size_t size) {
    std::string error;
    auto replay = scenes::Replay::Parse(data, size, error);
    if (!replay) {
        Require(!error.empty());
        return;
    }
    uint32_t after = 0;
    for (const auto& run : replay->runs) {
        Require(run.startFrame >= after && run.finishFrame >= run.startFrame);
        Require(run.finishFrame < replay->frames.size());
        // What the game builds from: the level, the snake's size, the layout.
        Require(run.levelIndex >= 0 && run.levelIndex <= Zuv::SaveData::MAX_LEVEL);
        Require(run.oldSize >= -1 && run.oldSize <= Zuv::SaveData::MAX_LEVEL + 1);
        Require(!Snake::LevelLimits::Problem(run.layout));
        after = run.finishFrame + 1;
    }
    // Layout text may be written back in another spelling; the frames and their order may not change.
    const std::vector<uint8_t> again = replay->Serialize();
    auto reread = scenes::Replay::Parse(again.data(), again.size(), error);
    Require(reread && reread->frames.size() == replay->frames.size() &&
            reread->runs.size() == replay->runs.size());
    for (size_t k = 0; k < replay->frames.size(); ++k)
        Require(reread->frames[k].hash == replay->frames[k].hash);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Check(data, size);
    const std::vector<uint8_t> sealed = Sealed(Body(data, size));
    Check(sealed.data(), sealed.size());
    return 0;
}
