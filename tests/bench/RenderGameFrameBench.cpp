// A full windowed frame of the real game at 540x960 while the built-in pilot plays (engine tick, GL drawing,
// present), on whatever GL the machine offers (llvmpipe under Xvfb or the offscreen driver). Reports the
// median and 95th percentile, draw calls and triangles. Pin it to two cores: `taskset -c 0,1 vorlix_bench
// --benchmark_filter=GameFrame`.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "gameplay/AutoPilot.h"
#include "platform/audio/AudioSystem.h"
#include "platform/host/SdlHost.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Renderer.h"
#include "platform/render/gl/GLRenderBackend.h"
#include "platform/storage/Paths.h"
#include "scenes/GameScenes.h"

namespace {

void BM_GameFrame(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    bench::FreshProcess fresh("game");
    auto engine = std::make_unique<platform::Engine>();
    platform::SdlHostConfig cfg;
    cfg.hidden = true;
    cfg.vsync = false;
    cfg.pace = false;
    cfg.fixedDelta = 1.f / 60.f; // the game advances as at 60 frames per second, whatever the cost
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
    engine->AddSystem(platform::AudioSystem::CreateDefault(true));
    scenes::RegisterGameScenes(engine->scenes());
    engine->scenes().LoadSceneNow(scenes::FIRST_SCENE);
    platform::ScriptedInput input;
    engine->SetInputSource(&input);
    Snake::AutoPilot pilot(Snake::AutoPilot::Skill::Good, 7u);
    auto step = [&] {
        pilot.Update(input, platform::Screen::width(), platform::Screen::height());
        host->Step();
    };
    for (int i = 0; i < 240; ++i)
        step(); // boot, level set-up, the run under way
    std::vector<double> ms;
    ms.reserve(4096);
    long draws = 0, tris = 0, parts = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        step();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        if (std::getenv("VORLIX_BENCH_DUMP"))
            std::fprintf(stderr, "F %.2f draws=%d up=%d texels=%d parts=%d tris=%d\n", ms.back(),
                         renderer->stats().drawCalls, renderer->stats().textureUploads,
                         renderer->stats().uploadedTexels, renderer->stats().particles,
                         renderer->stats().triangles);
        draws += renderer->stats().drawCalls;
        tris += renderer->stats().triangles;
        parts += renderer->stats().particles;
    }
    if (std::getenv("VORLIX_BENCH_DUMP"))
        for (size_t i = 0; i < ms.size(); ++i)
            std::fprintf(stderr, "%zu %.2f\n", i, ms[i]);
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        const auto n = static_cast<double>(ms.size());
        state.counters["p50_ms"] = ms[ms.size() / 2];
        state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
        state.counters["draws"] = static_cast<double>(draws) / n;
        state.counters["tris"] = static_cast<double>(tris) / n;
        state.counters["particles"] = static_cast<double>(parts) / n;
    }
    state.SetLabel(host->glRenderer());
    engine->SetInputSource(nullptr);
    renderer->ShutdownBackend();
    host.reset();
    engine.reset();
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMillisecond)->Iterations(900);

} // namespace
