// Runs a fuzz target over the files of its corpus folders once, without libFuzzer, so the normal
// (gcc, sanitizer) builds replay the seeds on every test run. With -mutants=N it also feeds N mutants of
// every seed (a few random bytes set, bits flipped, edge integers written, bytes cut or doubled; -seed=S
// picks them, default 1; -artifact=FILE holds each mutant while it runs, so a crash leaves it there): blind
// mutation for a target too big for the clang fuzz build, not guided by
// coverage.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {
void Mutate(std::string& bytes, std::mt19937& rng) {
    static constexpr uint32_t EDGES[] = {
        0,     1,     0x7fffffffu, 0x80000000u, 0xffffffffu, 0x7f800000u /* inf */, 0x7fc00000u /* nan */,
        10000, 10001, 0xffu};
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits && !bytes.empty(); ++e) {
        const size_t at = rng() % bytes.size();
        switch (rng() % 16) { // mostly in place: a shifted record is refused as a whole
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
            bytes[at] = static_cast<char>(rng());
            break;
        case 5:
        case 6:
        case 7:
        case 8:
        case 9:
            bytes[at] = static_cast<char>(bytes[at] ^ (1 << (rng() % 8)));
            break;
        case 10:
        case 11:
        case 12:
        case 13:
            if (at + 4 <= bytes.size()) {
                const uint32_t v = EDGES[rng() % std::size(EDGES)];
                std::memcpy(bytes.data() + at, &v, 4);
            }
            break;
        case 14:
            bytes.erase(at, 1 + rng() % std::min<size_t>(64, bytes.size() - at));
            break;
        default:
            bytes.insert(at, bytes.substr(at, 1 + rng() % 64));
            break;
        }
    }
}
} // namespace

int main(int argc, char** argv) {
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    long mutants = 0;
    unsigned seed = 1;
    std::string artifact;
    int files = 0;
    long fed = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "-mutants=", 9) == 0) {
            mutants = std::strtol(argv[i] + 9, nullptr, 10);
            continue;
        }
        if (std::strncmp(argv[i], "-seed=", 6) == 0) {
            seed = static_cast<unsigned>(std::strtoul(argv[i] + 6, nullptr, 10));
            continue;
        }
        if (std::strncmp(argv[i], "-artifact=", 10) == 0) {
            artifact = argv[i] + 10;
            continue;
        }
        for (const auto& entry : std::filesystem::directory_iterator(argv[i])) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            ++files;
            ++fed;
            std::mt19937 rng(seed ^ static_cast<unsigned>(std::hash<std::string>{}(entry.path().filename())));
            for (long m = 0; m < mutants; ++m) {
                std::string mutant = bytes;
                Mutate(mutant, rng);
                if (!artifact.empty()) std::ofstream(artifact, std::ios::binary | std::ios::trunc) << mutant;
                LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(mutant.data()), mutant.size());
                ++fed;
            }
        }
    }
    std::printf("replayed %d inputs, %ld in all with mutants\n", files, fed);
    return files > 0 ? 0 : 1;
}
