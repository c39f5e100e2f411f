// The video player's cost to the frame loop: showing one new frame of a phone-sized clip (compare and
// copy of the changed pixels into the texture), and the decoder thread's time per frame. Heap allocations
// while showing frames are counted at every allocator entry point, libav's and the decoder thread's too.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/video/VideoDecoder.h"
#include "platform/video/VideoPlayer.h"

namespace {
// A moving test pattern, 360x640 at 30 frames per second, made once by ffmpeg.
const std::string& Clip() {
    static const std::string path = [] {
        std::string p = (std::filesystem::temp_directory_path() / "vorlix-bench-clip.mp4").string();
        const std::string cmd = "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "
                                "testsrc=size=360x640:rate=30:duration=4 -c:v libx264 -preset ultrafast "
                                "-pix_fmt yuv420p '" +
                                p + "'";
        if (std::system(cmd.c_str()) != 0) p.clear();
        return p;
    }();
    return path;
}
} // namespace



static void BM_VideoShowFrame(benchmark::State& state) {
    if (Clip().empty()) return state.SkipWithError("ffmpeg could not make the clip");
    platform::Engine engine;
    auto* player = platform::GameObject::Create("Video")->AddComponent<platform::VideoPlayer>();
    player->url = Clip();
    player->isLooping = true;
    player->Play();
    platform::Time().deltaTime = 1.f / 30.f; // one clip frame per frame of the loop
    while (!player->isPrepared()) {
        player->Update();
        std::this_thread::yield();
    }
    long allocations = 0, frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        while (player->queuedFrames() == 0)
            std::this_thread::yield(); // the decoder is ahead, as in a game
        const long before = bench::Allocations();
        state.ResumeTiming();
        player->Update();
        allocations += bench::Allocations() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = frames ? double(allocations) / double(frames) : 0;
    state.counters["skipped"] = double(player->framesSkipped());
}
BENCHMARK(BM_VideoShowFrame)->Unit(benchmark::kMicrosecond);

static void BM_VideoDecodeFrame(benchmark::State& state) {
    if (Clip().empty()) return state.SkipWithError("ffmpeg could not make the clip");
    platform::VideoDecoder decoder;
    if (!decoder.Open(Clip())) return state.SkipWithError(decoder.error().c_str());
    std::vector<uint8_t> rgba(static_cast<size_t>(decoder.width()) * (decoder.height() + 1) * 4 + 64);
    double t = 0;
    for (auto _ : state)
        if (decoder.Next(rgba.data(), t) != platform::VideoDecoder::Result::Frame) decoder.Rewind();
}
BENCHMARK(BM_VideoDecodeFrame)->Unit(benchmark::kMillisecond);
