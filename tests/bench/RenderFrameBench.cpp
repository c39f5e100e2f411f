// A full windowed frame of the render demo at 540x960 (engine tick, GL drawing, present), on whatever GL the
// machine offers (llvmpipe under Xvfb or the offscreen driver). Reports the median and 95th percentile.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/host/SdlHost.h"
#include "platform/render/Renderer.h"
#include "platform/render/gl/GLRenderBackend.h"
#include "scenes/RenderDemo.h"

namespace {

void BM_RenderDemoFrame(benchmark::State& state) {
    bench::FreshProcess fresh("demo");
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto engine = std::make_unique<platform::Engine>();
    platform::SdlHostConfig cfg;
    cfg.hidden = true;
    cfg.vsync = false;
    cfg.pace = false;
    std::unique_ptr<platform::SdlHost> host;
    platform::Renderer* renderer = nullptr;
    try {
        host = std::make_unique<platform::SdlHost>(*engine, cfg);
        renderer = engine->AddSystem(
            std::make_unique<platform::Renderer>(std::make_unique<platform::GLRenderBackend>()));
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    scenes::BuildRenderDemo();
    for (int i = 0; i < 30; ++i)
        host->Step(); // warm caches and uploads
    std::vector<double> ms;
    ms.reserve(4096);
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        host->Step();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        state.counters["p50_ms"] = ms[ms.size() / 2];
        state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
        state.counters["draws"] = renderer->stats().drawCalls;
        state.counters["tris"] = renderer->stats().triangles;
    }
    state.SetLabel(host->glRenderer());
    renderer->ShutdownBackend();
    host.reset();
    engine.reset();
}
BENCHMARK(BM_RenderDemoFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

} // namespace
