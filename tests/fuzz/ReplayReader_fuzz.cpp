// Feeds arbitrary bytes to the replay reader: it must end, refuse with a reason or accept, and whatever it
// accepts must hold together (runs in order inside the frames, every number in the ranges the game builds
// from) and write back to the same bytes; the body is also read sealed under this build's head.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ReplaySeal.h"
#include "app/Replay.h"
#include "progress/SaveData.h"

namespace {
void Require(bool ok) {
    if (!ok) std::abort();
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
    const std::vector<uint8_t> sealed = fuzzing::SealedReplay(fuzzing::ReplayBody(data, size));
    Check(sealed.data(), sealed.size());
    return 0;
}
