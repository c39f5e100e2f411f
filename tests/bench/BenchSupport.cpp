#include "BenchSupport.h"

#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

#include "foundation/Singleton.h"
#include "platform/math/Random.h"
#include "platform/storage/Paths.h"
#include "platform/storage/Prefs.h"

// glibc's own allocator under the standard names: this executable's definitions interpose for every
// caller (libstdc++'s operator new, Bullet, Mesa), so each counts once here.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
}

namespace {
std::atomic<long> g_allocations{0};
void Count() {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
}
} // namespace

extern "C" {
void* malloc(size_t n) {
    Count();
    return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) {
    Count();
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n) {
    Count();
    return __libc_realloc(p, n);
}
void* memalign(size_t align, size_t n) {
    Count();
    return __libc_memalign(align, n);
}
void* aligned_alloc(size_t align, size_t n) {
    Count();
    return __libc_memalign(align, n);
}
int posix_memalign(void** out, size_t align, size_t n) {
    Count();
    void* p = __libc_memalign(align, n);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
}

namespace bench {

long Allocations() {
    return g_allocations.load(std::memory_order_relaxed);
}

FreshProcess::FreshProcess(const std::string& name)
    // One folder per process: two benchmark runs at once would otherwise delete each other's save.
    : m_dir(std::filesystem::temp_directory_path() /
            ("vorlix-bench-" + name + "-" + std::to_string(static_cast<long>(getpid())))) {
    Reset();
    platform::Paths::SetPersistentDataPath(m_dir.string());
    platform::Random::InitState(1);
}

FreshProcess::~FreshProcess() {
    Reset();
}

void FreshProcess::Reset() {
    Zuv::ResetAllSingletons();
    platform::Prefs::Close();
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
}

} // namespace bench
