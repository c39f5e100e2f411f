// One engine tick over many objects that each carry a component with an empty Update.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include "platform/core/Engine.h"

namespace {
struct Empty : platform::Component {
    void Update() override {}
};

void BM_TickEmptyUpdates(benchmark::State& state) {
    bench::FreshProcess fresh("tick");
    platform::Engine engine;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i)
        platform::GameObject::Create("o")->AddComponent<Empty>();
    engine.Tick(1.f / 60.f);
    for (auto _ : state)
        engine.Tick(1.f / 60.f);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TickEmptyUpdates)->Arg(1000);
} // namespace
