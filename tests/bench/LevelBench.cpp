// Building a generated level from the shipped catalogue, and one track update of a laid-out level.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include "content/RingRecipes.h"
#include "content/TrackRecipe.h"
#include "gameplay/SDLevelEntity.h"
#include "gameplay/SDObstacle.h"
#include "gameplay/SDObstacleResources.h"
#include "gameplay/SDRunContext.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace {

// Times building level data for ids 0, 50 and 300, and the per-frame track calls on a level
// already laid out. Both benchmarks make a FreshProcess, then an Engine, then a resource component
// filled from the assets, and skip with an error when that filling fails. BenchRun stands in for
// the running game: it holds three markers created as scene objects, so it is made after the
// engine, and it answers the other calls with null, zero or nothing, which keeps scoring and sound
// out of the timing.
struct BenchRun : Snake::SDRunContext {
    platform::Transform *begin, *spawn, *head;
    BenchRun() {
        begin = &platform::GameObject::Create("Begin")->transform();
        spawn = &platform::GameObject::Create("Spawn")->transform();
        head = &platform::GameObject::Create("Head")->transform();
    }
    platform::Transform* BeginMarker() override { return begin; }
    platform::Transform* SpawnMarker() override { return spawn; }
    platform::Transform* HeadBody() override { return head; }
    platform::Transform* CameraRig() override { return nullptr; }
    void OnScore(Snake::SDObstacle&, bool) override {}
    void OnObstaclePassed() override {}
    int GetPerfectCount() const override { return 0; }
    void ResetPerfectCount() override {}
    void SetFireModeCollideColor(bool) override {}
    platform::Color HitColor() const override { return {}; }
    void PlaySound(std::string_view, float) override {}
};

void BM_BuildLevel(benchmark::State& state) {
    bench::FreshProcess fresh("level");
    platform::Engine engine;
    auto* res = platform::GameObject::Create("Res")->AddComponent<Snake::SDObstacleResources>();
    if (!content::RingRecipes::InstallFromAssets(*res)) {
        state.SkipWithError("no catalogue");
        return;
    }
    const int id = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // The result goes out of scope at the end of each pass, so its destruction is timed along
        // with the building.
        auto level = Snake::SDLevelEntity::BuildLevel(id, *res);
        benchmark::DoNotOptimize(level);
    }
}
BENCHMARK(BM_BuildLevel)->Arg(0)->Arg(50)->Arg(300)->Unit(benchmark::kMicrosecond);

// A level-300 track with the head in the middle of it: several rings active and passed.
void BM_TrackOnUpdate(benchmark::State& state) {
    bench::FreshProcess fresh("track");
    platform::Engine engine;
    auto* res = platform::GameObject::Create("Res")->AddComponent<Snake::SDObstacleResources>();
    if (!content::RingRecipes::InstallFromAssets(*res)) {
        state.SkipWithError("no catalogue");
        return;
    }
    auto* track = content::TrackRecipe::Build(nullptr, res);
    auto level = Snake::SDLevelEntity::BuildLevel(300, *res);
    track->SetUpLevel(*level, {});
    BenchRun run;
    float z = 0;
    // Keeps both markers at fixed distances from the head: with hz at 100, begin sits at 77 and
    // spawn at 160.
    auto place = [&](float hz) {
        run.head->SetPosition({0, -4.77f, hz});
        run.begin->SetPosition({0, 0, hz - 23});
        run.spawn->SetPosition({0, 0, hz + 60});
    };
    for (; z < 400; z += 0.4f) {
        place(z);
        engine.Tick(1.f / 60.f);
        track->OnUpdate(run);
        track->UpdateObstaclesBehaviour();
    }
    place(z);
    // The markers stay put and the engine does not tick here, so only the two track calls are
    // timed, at one head position.
    for (auto _ : state) {
        track->OnUpdate(run);
        track->UpdateObstaclesBehaviour();
    }
}
BENCHMARK(BM_TrackOnUpdate)->Unit(benchmark::kMicrosecond);

} // namespace
