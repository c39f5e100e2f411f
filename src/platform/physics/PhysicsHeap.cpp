// Bullet's heap: blocks that Bullet frees are kept by size and handed out again, so a running world
// stops calling malloc once it has seen its largest set of pairs and tree nodes (its broadphase frees
// and allocates a tree node whenever a moving object changes leaf). Sanitizer builds keep the plain
// heap, where every Bullet block stays visible to the checker.
#include <LinearMath/btAlignedAllocator.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>

#include "platform/physics/PhysicsWorld_internal.h"

#if defined(__SANITIZE_ADDRESS__)
#define VORLIX_PLAIN_BULLET_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORLIX_PLAIN_BULLET_HEAP 1
#endif
#endif

namespace platform::physics_detail {

#ifndef VORLIX_PLAIN_BULLET_HEAP
namespace {

constexpr int SMALLEST = 5; // 32 bytes
constexpr int LARGEST = 22; // 4 MiB; larger blocks go straight back to malloc
constexpr size_t HEADER = 16;

struct FreeBlock {
    FreeBlock* next;
};

struct Heap {
    std::mutex lock;
    FreeBlock* free[LARGEST + 1] = {};
};

Heap& TheHeap() {
    static Heap* heap = new Heap; // never destroyed: Bullet objects may outlive static destruction
    return *heap;
}

int ClassOf(size_t n) {
    int c = SMALLEST;
    while (c <= LARGEST && (size_t{1} << c) < n)
        ++c;
    return c;
}

void* Allocate(size_t n) {
    const int c = ClassOf(n + HEADER);
    char* block = nullptr;
    if (c <= LARGEST) {
        Heap& heap = TheHeap();
        {
            std::lock_guard<std::mutex> hold(heap.lock);
            if (FreeBlock* f = heap.free[c]) {
                heap.free[c] = f->next;
                block = reinterpret_cast<char*>(f);
            }
        }
        if (!block) block = static_cast<char*>(std::malloc(size_t{1} << c));
    } else {
        block = static_cast<char*>(std::malloc(n + HEADER));
    }
    if (!block) return nullptr;
    *reinterpret_cast<int32_t*>(block) = c;
    return block + HEADER;
}

void Release(void* p) {
    if (!p) return;
    char* block = static_cast<char*>(p) - HEADER;
    const int c = *reinterpret_cast<int32_t*>(block);
    if (c > LARGEST) {
        std::free(block);
        return;
    }
    Heap& heap = TheHeap();
    std::lock_guard<std::mutex> hold(heap.lock);
    auto* f = reinterpret_cast<FreeBlock*>(block);
    f->next = heap.free[c];
    heap.free[c] = f;
}

} // namespace
#endif

BulletHeap::BulletHeap() {
#ifndef VORLIX_PLAIN_BULLET_HEAP
    // Once per process, before the first world allocates anything through Bullet.
    static const bool installed = [] {
        btAlignedAllocSetCustom(Allocate, Release);
        return true;
    }();
    (void)installed;
#endif
}

} // namespace platform::physics_detail
