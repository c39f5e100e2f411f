// One save of the player record (serialise, derive the key, encrypt, atomic write with fsync) and one load.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/storage/Paths.h"
#include "progress/SaveData.h"
#include "progress/ZuvSaver.h"

namespace {

// Times saving, encrypting and loading one fixed player record through ZuvSaver. The save and load
// benchmarks first point the persistent data path at a temporary folder that BenchDataDir makes
// and later removes, so it must outlive their calls; the encrypting one sets up no folder.
struct BenchDataDir {
    BenchDataDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vorlix-bench-XXXXXX").string();
        // mkdtemp fills in the X characters of tmpl in place, so tmpl then holds the real folder
        // name; on failure the shared /tmp is used.
        path = ::mkdtemp(tmpl.data()) ? tmpl : "/tmp";
        platform::Paths::SetPersistentDataPath(path);
    }
    ~BenchDataDir() {
        std::error_code ec;
        // The fallback folder belongs to others and must not be deleted.
        if (path != "/tmp") std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

Zuv::SaveData TypicalRecord() {
    Zuv::SaveData d;
    d.m_currentLevel = 87;
    d.m_diamond = 1234;
    d.m_skinsOwned = {0, 1, 2, 3, 5, 8, 13};
    d.m_currentSkin = 8;
    return d;
}

void BM_SaveRecord(benchmark::State& state) {
    BenchDataDir dir;
    const Zuv::SaveData d = TypicalRecord();
    for (auto _ : state)
        benchmark::DoNotOptimize(Zuv::ZuvSaver::Save(d));
}
BENCHMARK(BM_SaveRecord)->Unit(benchmark::kMicrosecond);

void BM_EncryptRecord(benchmark::State& state) {
    const Zuv::SaveData d = TypicalRecord();
    for (auto _ : state)
        benchmark::DoNotOptimize(Zuv::ZuvSaver::GetStringData(d));
}
BENCHMARK(BM_EncryptRecord)->Unit(benchmark::kMicrosecond);

void BM_LoadRecord(benchmark::State& state) {
    BenchDataDir dir;
    // Loading needs a record on disk, so one is written before timing starts.
    if (!Zuv::ZuvSaver::Save(TypicalRecord())) {
        state.SkipWithError("cannot write the save file");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(Zuv::ZuvSaver::Load<Zuv::SaveData>());
}
BENCHMARK(BM_LoadRecord)->Unit(benchmark::kMicrosecond);

} // namespace
