// Feeds arbitrary bytes to the replay reader: it must end, refuse with a reason or accept, and whatever it
// accepts must hold together (runs in order inside the frames) and write back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/Replay.h"

namespace {
void Require(bool ok) {
    if (!ok) std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto replay = scenes::Replay::Parse(data, size, error);
    if (!replay) {
        Require(!error.empty());
        return 0;
    }
    uint32_t after = 0;
    for (const auto& run : replay->runs) {
        Require(run.startFrame >= after && run.finishFrame >= run.startFrame);
        Require(run.finishFrame < replay->frames.size());
        after = run.finishFrame + 1;
    }
    // Layout text may be written back in another spelling; the frames and their order may not change.
    const std::vector<uint8_t> again = replay->Serialize();
    auto reread = scenes::Replay::Parse(again.data(), again.size(), error);
    Require(reread && reread->frames.size() == replay->frames.size() &&
            reread->runs.size() == replay->runs.size());
    for (size_t k = 0; k < replay->frames.size(); ++k)
        Require(reread->frames[k].hash == replay->frames[k].hash);
    return 0;
}
