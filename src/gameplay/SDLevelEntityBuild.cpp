// The level generator half of SDLevelEntity: the fresh-seed random source and BuildLevel.
#include <algorithm>

#include "gameplay/Randomizer.h"
#include "gameplay/SDLevelEntity.h"
#include "gameplay/SDObstacle.h"
#include "gameplay/SDObstacleResources.h"
#include "platform/core/Log.h"
#include "platform/math/Random.h"

namespace Snake {

namespace {
// The exclusive upper end of the raw draw, so the largest raw value is 214748363.
constexpr int RAN_SPAN = 214748364;      // RanRange draws from [0, RAN_SPAN)
// Equal to the 100 - 0.1 spacing that SetUpLevel uses for a segment radius of 100. If the two
// differ, rings drift against the pipe a little more with each segment.
constexpr float SEGMENT_STEP = 99.9f;    // pipe segment spacing
constexpr float RING_STEP = 33.333332f;  // ring spacing inside a segment
constexpr float TRAP_SHARE = 0.15f;
// Redraws of a template that repeats the previous segment's; only a broken catalogue gets near this.
constexpr int MAX_REDRAWS = 10000;
} // namespace

// The state moves on by a fixed odd constant and the result is mixed from it, so a given seed
// always yields the same sequence. The unsigned arithmetic is meant to wrap.
uint64_t SDLevelRandom::Next() {
    // SplitMix64: a full-period mix, good enough for a handful of draws per seed.
    uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int SDLevelRandom::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // The difference is taken in 64 bits, as it can exceed an int. Range(3, 7) has a span of 4 and
    // gives 3 to 6.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<int64_t>(Next() % span));
}

SDLevelRandom SDLevelEntity::Ran() {
    // A fresh seed per generator, as the hash of a new unique identifier would be; SplitMix spreads it.
    return SDLevelRandom(platform::Entropy::NewSeed());
}

// Gives 0 to max - 1, and 0 when max is zero or negative, which also keeps the modulo from
// dividing by zero.
int SDLevelEntity::RanRange(int max) {
    if (max <= 0) return 0;
    return Ran().Range(0, RAN_SPAN) % max;
}

int SDLevelEntity::RanRange(int min, int max) { return Ran().Range(min, max); }

// The modulus lies above the raw draw and changes nothing. The largest draw, 214748363, rounds to
// 214748368 as a float, so the result runs from 0 to 1 with both ends possible.
float SDLevelEntity::Ran01() { return static_cast<float>(RanRange(214748365)) / 214748368.0f; }

float SDLevelEntity::Ran1() { return (Ran01() - 0.5f) * 2.f; }

// Gives 1 or -1, never 0: a draw of exactly 0.5 counts as positive.
float SDLevelEntity::Sign() { return Ran01() - 0.5f >= 0 ? 1.f : -1.f; }

// Checks the catalogue first, then draws whole layouts until one has enough trap rings, and adds
// the diamonds last. A failure is logged, copied to error when given, and returned as an empty
// optional.
std::optional<LevelData> SDLevelEntity::BuildLevel(int id, const SDObstacleResources& obResources,
                                                   std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<LevelData> {
        std::string msg = platform::Str("Level ", id, " cannot be built: ", why);
        platform::Log::Error(msg);
        if (error) *error = msg;
        return std::nullopt;
    };

    // 1. Parameters and the candidate list.
    LevelData data;
    data.ID = id;
    const float x = static_cast<float>(id);
    data.PipeLength = Randomizer::GetPipeLenght(x);
    const float diff = platform::Mathf::Clamp01(Randomizer::GetDiff(x));
    const int target = Randomizer::GetPickupCount(x);
    const std::vector<SDObstacle*> list = obResources.GetList(diff);

    // The catalogue must make the loops below finite; say why when it does not.
    SDObstacle* finish = obResources.GetObjByIndex(-1);
    if (!finish) return fail("the catalogue has no finish ring");
    if (id == 0 && !obResources.GetObjByIndex(0)) return fail("the catalogue has no template 0");
    if (list.empty()) return fail(platform::Str("no ring template fits difficulty ", diff));
    // Templates are compared by m_index, so several entries with the same index count as one.
    // Neighbouring segments must differ, and with a single index the redraw loop could not end
    // well.
    if (data.PipeLength >= 2 && std::none_of(list.begin(), list.end(), [&](SDObstacle* o) {
            return o->m_index != list[0]->m_index;
        }))
        return fail(platform::Str("only one ring template fits difficulty ", diff,
                                  ", so neighbouring segments would repeat it"));
    // Without any trap the share below can never be met, and the attempts would all be spent for
    // nothing.
    bool anyTrap = finish->m_trapNumber > 0 || (id == 0 && obResources.GetObjByIndex(0)->m_trapNumber > 0) ||
                   std::any_of(list.begin(), list.end(), [](SDObstacle* o) { return o->m_trapNumber > 0; });
    if (data.PipeLength > 0 && !anyTrap)
        return fail(platform::Str("no trap template fits difficulty ", diff));
    // Each ring's roll is worked out from its gaps, so a template without one is refused before
    // drawing starts.
    for (SDObstacle* o : list)
        if (o->slotCount() == 0) return fail(platform::Str("template ", o->m_index, " has no gap"));
    if (finish->slotCount() == 0) return fail("the finish ring has no gap");

    const int records = data.PipeLength * OBSTACLE_PER_SEGMENT;
    data.m_obstacles.reserve(static_cast<size_t>(std::max(records, 0)));

    // 2. The previous record and the carried gap roll survive between attempts.
    bool havePrev = false;
    float rot = 0;
    // From 4.5 degrees at difficulty 0 to 12 at difficulty 1.
    const float stepUnit = 7.5f * diff + 4.5f;

    // 3-4. Attempts until enough rings are traps.
    int attempt = 0;
    for (;; ++attempt) {
        if (attempt >= MAX_BUILD_ATTEMPTS)
            return fail(platform::Str("no layout with ", TRAP_SHARE * 100.f, " % trap rings after ",
                                      MAX_BUILD_ATTEMPTS, " attempts"));
        // Only the records start over. rot and havePrev stay, so the first ring of a new attempt
        // is rolled relative to the last ring of the rejected one.
        data.m_obstacles.clear();
        int traps = 0;
        int lastIndex = -1;
        float zBase = 0;
        for (int j = 0; j < data.PipeLength; ++j) {
            const int behavior = j == 0 ? 0 : SDObstacle::GetRandomBehavior(diff);
            int index = 0;
            // Level 0 opens with template 0. Other segments redraw until they differ from the one
            // before.
            if (!(id == 0 && j == 0)) {
                int redraws = 0;
                do {
                    if (++redraws > MAX_REDRAWS) return fail("the template choice keeps repeating");
                    index = obResources.GetRandomObjIndex(list, diff);
                } while (index == lastIndex);
            }
            for (int k = 0; k < OBSTACLE_PER_SEGMENT; ++k) {
                // Rings of the first segment stand at about 28.3, 61.7 and 95; those of the second
                // at 99.9 more.
                const float z = zBase + static_cast<float>(k + 1) * RING_STEP - 5.f;
                SDObstacleData& rec = data.m_obstacles.emplace_back();
                // The very last ring of the level is the finish ring, whose index is -1.
                if (j == data.PipeLength - 1 && k == OBSTACLE_PER_SEGMENT - 1) index = -1;
                SDObstacle* obj = obResources.GetObjByIndex(index);
                const float g = obj->GetRandomRot();
                rec.pi = index;
                rec.p = platform::Vector3(0, 0, z);
                float r;
                if (!havePrev) {
                    // The first ring has no neighbour to follow, so it takes a free roll between
                    // -450 and 450 degrees.
                    r = static_cast<float>(RanRange(10) + 1) * Ran1() * 45.f;
                } else {
                    const int f = RanRange(10);
                    const float s = Sign();
                    const float step = stepUnit * static_cast<float>(f + 1);
                    // Makes r + g lie one step to either side of the carried roll. At difficulty
                    // 0.2 the unit is 6, so f = 4 gives 30 degrees, unless the template's m_minRot
                    // is larger.
                    r = (rot - g) + s * std::max(step, obj->m_minRot);
                }
                rec.r = platform::Vector3(0, 0, r);
                rec.bh = id >= 2 ? behavior : 0;
                rot = obj->GetNearRot(r);
                if (obj->m_trapNumber > 0) ++traps;
                havePrev = true;
            }
            lastIndex = index;
            zBase += SEGMENT_STEP;
        }
        // A PipeLength of 10 gives 30 records and a limit of 4.5, so at least 5 must be traps. An
        // empty layout passes at once, as 0 is not above 0.
        if (!(static_cast<float>(data.m_obstacles.size()) * TRAP_SHARE > static_cast<float>(traps))) break;
    }

    // 5. Diamonds, on the first free record from a random start, until the target is met.
    const int count = static_cast<int>(data.m_obstacles.size());
    while (data.GetPickupCount() != target) {
        // Stops when there are no more records than diamonds, so a target above the ring count
        // cannot loop for ever. It also keeps an empty layout from reaching the modulo by count.
        if (data.GetPickupCount() >= count) break;
        const int start = RanRange(count);
        for (int n = 0; n < count; ++n) {
            // The search wraps round: with 12 records and a start of 10 it looks at 10, 11, 0, 1
            // and so on.
            SDObstacleData& rec = data.m_obstacles[static_cast<size_t>((start + n) % count)];
            if (rec.di < 0) {
                rec.RandomPickup();
                break;
            }
        }
    }
    return data;
}

} // namespace Snake
