// One frame of a running level: game logic, physics, particles and UI layout, with the good pilot
// steering. Also counts heap allocations per frame in that steady state (every allocator entry point).
#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include "gameplay/AutoPilot.h"
#include "gameplay/SDLevelManager.h"
#include "gameplay/SDSnakeMovement.h"
#include "platform/core/Engine.h"
#include "platform/host/HeadlessHost.h"
#include "platform/input/Input.h"
#include "platform/storage/Paths.h"
#include "platform/storage/Prefs.h"
#include "scenes/GameScenes.h"
#include "scenes/IngameScene.h"

namespace {

using Snake::SDLevelManager;

void BM_RunFrame(benchmark::State& state) {
    bench::FreshProcess fresh("run");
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
        // Into the running level, past the start; then the snake grows to the asked length.
        for (int i = 0; i < 240; ++i)
            frame();
        const int length = static_cast<int>(state.range(0));
        auto grow = [&] {
            if (auto* snake = platform::FindObjectOfType<Snake::SDSnakeMovement>())
                while (static_cast<int>(snake->m_bodyParts.size()) < length && snake->AddBodyPart()) {
                }
        };
        grow();
        long frames = 0, allocations = 0, quietFrames = 0;
        for (auto _ : state) {
            if (!SDLevelManager::I || SDLevelManager::I->IsFinished()) {
                state.PauseTiming();
                while (!SDLevelManager::I || !SDLevelManager::I->IsGameStarted() ||
                       SDLevelManager::I->IsFinished())
                    frame();
                for (int i = 0; i < 120; ++i)
                    frame();
                grow();
                state.ResumeTiming();
            }
            const long before = bench::Allocations();
            frame();
            const long n = bench::Allocations() - before;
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
}
// The snake's length as argument: 0 leaves it as the level starts it.
BENCHMARK(BM_RunFrame)->Arg(0)->Arg(200)->Unit(benchmark::kMicrosecond)->Iterations(3000);

} // namespace
