// What every benchmark shares: a clean process state around each run, and a heap allocation counter.
#pragma once
#include <filesystem>
#include <string>

namespace bench {

// Resets the process-wide records (singletons, preferences, data folder, shared random source) when
// made and again when gone, so a benchmark and each of its repetitions start from what a fresh process
// sees. Make it before the benchmark's engine, so the engine goes first.
class FreshProcess {
public:
    explicit FreshProcess(const std::string& name);
    ~FreshProcess();
    FreshProcess(const FreshProcess&) = delete;
    FreshProcess& operator=(const FreshProcess&) = delete;

private:
    void Reset();
    std::filesystem::path m_dir;
};

// Heap allocations so far, through any entry point (malloc, calloc, realloc, the aligned ones, and
// operator new, which comes down to them), from our code and from every library.
long Allocations();

} // namespace bench
