// One frame of a running level: game logic, physics, particles and UI layout, with the good pilot
// steering. Also counts heap allocations per frame in that steady state.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "gameplay/AutoPilot.h"
#include "gameplay/SDLevelManager.h"
#include "platform/core/Engine.h"
#include "platform/host/HeadlessHost.h"
#include "platform/input/Input.h"
#include "platform/storage/Paths.h"
#include "platform/storage/Prefs.h"
#include "scenes/GameScenes.h"
#include "scenes/IngameScene.h"

namespace {
std::atomic<long> g_allocations{0};
} // namespace

// Counts every allocation; the memory comes from malloc, so free is the matching release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

// For the other benchmarks of this executable.
long BenchAllocations() { return g_allocations.load(std::memory_order_relaxed); }

namespace {

using Snake::SDLevelManager;

void BM_RunFrame(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / "vorlix-bench-run";
    std::filesystem::remove_all(dir);
    platform::Prefs::Close();
    platform::Paths::SetPersistentDataPath(dir.string());
    {
        platform::Engine engine;
        scenes::RegisterGameScenes(engine.scenes());
        platform::HeadlessHost host(engine);
        Snake::AutoPilot pilot(Snake::AutoPilot::Skill::Good, 7);
        auto frame = [&] {
            pilot.Update(host.input(), platform::Screen::width(), platform::Screen::height());
            host.Step();
        };
        engine.scenes().LoadSceneNow(scenes::INGAME_SCENE);
        // Into the running level, past the start.
        for (int i = 0; i < 240; ++i)
            frame();
        long frames = 0, allocations = 0, quietFrames = 0;
        for (auto _ : state) {
            if (!SDLevelManager::I || SDLevelManager::I->IsFinished()) {
                state.PauseTiming();
                while (!SDLevelManager::I || !SDLevelManager::I->IsGameStarted() ||
                       SDLevelManager::I->IsFinished())
                    frame();
                for (int i = 0; i < 120; ++i)
                    frame();
                state.ResumeTiming();
            }
            const long before = g_allocations.load(std::memory_order_relaxed);
            frame();
            const long n = g_allocations.load(std::memory_order_relaxed) - before;
            allocations += n;
            if (n == 0) ++quietFrames;
            ++frames;
        }
        state.counters["allocs_per_frame"] =
            benchmark::Counter(frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0);
        // Frames that allocate are those with events: a new segment, broken pieces, a routine.
        state.counters["frames_without_alloc"] =
            benchmark::Counter(frames ? static_cast<double>(quietFrames) / static_cast<double>(frames) : 0);
    }
    platform::Prefs::Close();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_RunFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000);

} // namespace
