/*
 * Draws repeatable numbers from one engine and fresh seeds from another, both kept in the current
 * session's state. Ranges, unit values and random points all use the shared engine, so InitState
 * repeats them only if the same calls follow in the same order. NewSeed uses the separate
 * generator unless SetSource has put a function in its place.
 */
#include "platform/math/Random.h"

#include <random>

#include "platform/core/SessionState.h"

namespace platform {

namespace {
struct Sources {
    std::mt19937 shared{std::random_device{}()};
    std::function<uint32_t()> entropy; // a test's stand-in for the OS
    // Seeded once from the OS, then a fast stream: each seed is still unpredictable, without a system call.
    std::mt19937_64 fresh = [] {
        std::random_device rd;
        std::seed_seq seq{rd(), rd(), rd(), rd()};
        return std::mt19937_64(seq);
    }();
};
Sources& Session() { return SessionState::Current().Get<Sources>(); }
std::mt19937& Engine() { return Session().shared; }
// 24 random bits mapped onto [0, 1] with both ends reachable.
float Unit() { return static_cast<float>(Engine()() >> 8) / static_cast<float>((1u << 24) - 1); }
} // namespace

void Random::InitState(uint32_t seed) { Engine().seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened first because the span can exceed int: from -2000000000 to 2000000000 it is
    // 4000000000, which still fits uint32_t.
    uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<int64_t>(Engine()() % span));
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Unit();
}

float Random::value() { return Unit(); }

Vector3 Random::insideUnitSphere() {
    for (;;) {
        Vector3 v(Unit() * 2 - 1, Unit() * 2 - 1, Unit() * 2 - 1);
        // Points in the cube's corners are drawn again to keep the spread even, so the number of
        // draws per call varies.
        if (glm::dot(v, v) <= 1.f) return v;
    }
}

Vector2 Random::insideUnitCircle() {
    for (;;) {
        Vector2 v(Unit() * 2 - 1, Unit() * 2 - 1);
        if (glm::dot(v, v) <= 1.f) return v;
    }
}

Vector3 Random::onUnitSphere() {
    for (;;) {
        Vector3 v = insideUnitSphere();
        float m = glm::length(v);
        // Too close to the centre, dividing would magnify rounding or divide by zero.
        if (m > 1e-3f) return v / m;
    }
}

uint32_t Entropy::NewSeed() {
    Sources& s = Session();
    if (s.entropy) return s.entropy();
    return static_cast<uint32_t>(s.fresh() >> 32);
}

void Entropy::SetSource(std::function<uint32_t()> source) { Session().entropy = std::move(source); }

} // namespace platform
