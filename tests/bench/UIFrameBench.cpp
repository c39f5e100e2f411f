// The UI layer's cost per frame in the game scene's ready state (home page, run overlay, popups): the
// layout pass, the event pass and building the draw list, with heap allocations counted per frame.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include "foundation/Singleton.h"
#include "gameplay/SDLevelManager.h"
#include "platform/core/Engine.h"
#include "platform/host/HeadlessHost.h"
#include "platform/input/Input.h"
#include "platform/render/UIDrawList.h"
#include "platform/storage/Paths.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/CanvasSystem.h"
#include "platform/ui/EventSystem.h"
#include "scenes/GameScenes.h"
#include "scenes/IngameScene.h"

namespace {

template <class F> void Measure(benchmark::State& state, F&& body) {
    bench::FreshProcess fresh("ui");
    {
        platform::Engine engine;
        scenes::RegisterGameScenes(engine.scenes());
        platform::HeadlessHost host(engine);
        engine.scenes().LoadSceneNow(scenes::INGAME_SCENE);
        for (int i = 0; i < 300 && !(Snake::SDLevelManager::I && Snake::SDLevelManager::I->IsGameReady());
             ++i)
            host.Step();
        host.Step(60); // the home page has faded in
        platform::UIDrawList list;
        auto& canvases = *platform::CanvasSystem::Get();
        // Warm-up: glyphs, vectors and the draw list reach their sizes.
        for (int i = 0; i < 5; ++i)
            body(canvases, list, host);
        long frames = 0, allocations = 0;
        for (auto _ : state) {
            const long before = bench::Allocations();
            body(canvases, list, host);
            allocations += bench::Allocations() - before;
            ++frames;
        }
        state.counters["allocs_per_frame"] =
            benchmark::Counter(frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0);
        state.counters["quads"] = benchmark::Counter(static_cast<double>(list.indices.size() / 6));
    }
}

void BM_UILayout(benchmark::State& state) {
    Measure(state, [](platform::CanvasSystem& cs, platform::UIDrawList&, platform::HeadlessHost&) {
        cs.Layout(platform::Screen::width(), platform::Screen::height());
    });
}
BENCHMARK(BM_UILayout)->Unit(benchmark::kMicrosecond);

void BM_UIEventPass(benchmark::State& state) {
    Measure(state, [](platform::CanvasSystem&, platform::UIDrawList&, platform::HeadlessHost&) {
        platform::EventSystem::Get()->PreUpdate();
    });
}
BENCHMARK(BM_UIEventPass)->Unit(benchmark::kMicrosecond);

void BM_UIDrawList(benchmark::State& state) {
    Measure(state, [](platform::CanvasSystem& cs, platform::UIDrawList& list, platform::HeadlessHost&) {
        list.Clear();
        cs.BuildUIDrawList(list, platform::Screen::width(), platform::Screen::height());
    });
}
BENCHMARK(BM_UIDrawList)->Unit(benchmark::kMicrosecond);

// A whole ready-state frame: the UI's share of it shows against the menu-less run frame.
void BM_ReadyFrame(benchmark::State& state) {
    Measure(state, [](platform::CanvasSystem&, platform::UIDrawList&, platform::HeadlessHost& host) {
        host.Step();
    });
}
BENCHMARK(BM_ReadyFrame)->Unit(benchmark::kMicrosecond);

} // namespace
