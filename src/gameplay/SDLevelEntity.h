// The level track: lays out the pipe segments and the rings of a LevelData, wakes rings as the snake nears,
// detects passes, sends passed rings away and recycles segments. Its static side is the level generator
// with its freshly seeded random source.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gameplay/ColorParten.h"
#include "progress/LevelData.h"
#include "platform/core/Component.h"
#include "platform/core/Prefab.h"
#include "platform/core/Transform.h"

namespace Zuv {
class ZuvObjectPool;
}

namespace Snake {

class SDObstacle;
class SDObstacleResources;
class SDPipeElement;
class SDRunContext;

// A small uniform generator; the level builder makes a new one, freshly seeded, for every draw.
class SDLevelRandom {
public:
    explicit SDLevelRandom(uint64_t seed) : m_state(seed) {}
    uint64_t Next();
    int Range(int minInclusive, int maxExclusive); // min when max <= min

private:
    uint64_t m_state;
};

class SDLevelEntity : public platform::Component {
public:
    static constexpr int OBSTACLE_PER_SEGMENT = 3;
    static constexpr int MAX_LEVEL_DIFF = 100;
    // Attempts at meeting the trap share before the level is reported unbuildable.
    static constexpr int MAX_BUILD_ATTEMPTS = 2000;

    // Generator random source: every call seeds a new generator from platform::Entropy.
    static SDLevelRandom Ran();
    static int RanRange(int max);
    static int RanRange(int min, int max);
    static float Ran01();
    static float Ran1();
    static float Sign();
    // A new layout for level `id`; empty (with the reason logged and put in `error`) when the catalogue
    // cannot give one.
    static std::optional<LevelData> BuildLevel(int id, const SDObstacleResources& obResources,
                                               std::string* error = nullptr);

    // Track fields, authored by the scene recipe.
    platform::Ref<SDObstacleResources> m_obResources;
    int m_id = 0;
    SDLevelCfg m_levelCfg;
    platform::Ref<platform::Transform> m_pipeBegin;
    platform::Ref<platform::Transform> m_pipeEnd;
    platform::Ref<platform::Transform> m_obstaclesHolder;
    std::vector<platform::Ref<SDPipeElement>> m_pipes;
    std::vector<platform::Ref<SDObstacle>> m_obstacles;  // pending: laid out, hidden
    std::vector<platform::Ref<SDObstacle>> m_currentObs; // active: woken, not passed
    std::vector<platform::Ref<SDObstacle>> m_passedObs;  // passed, still visible
    int m_currentPipe = 0;
    int m_totalObstacles = 0;
    int m_passObstacles = 0;
    platform::Ref<SDPipeElement> m_endPipe;
    // Broken rings' pieces, made with the first level: burning and hitting rings creates nothing in play.
    static constexpr int BROKEN_PIECES_POOLED = 4;
    platform::Ref<Zuv::ZuvObjectPool> m_brokenPool;
    std::shared_ptr<const platform::Prefab> m_brokenPoolTemplate;
    float m_diff = 0; // run-time difficulty, m_id / MAX_LEVEL_DIFF

    void SetUpLevel(const LevelData& data, const std::vector<ColorParten>& colParten);
    void OnUpdate(SDRunContext& levelManager);
    void UpdateObstaclesBehaviour();
    void ChangeColor(const std::vector<ColorParten>& colParten);
    float GetPercentage() const;
    bool IsJustDraw();

private:
    void RecyclePipes(const platform::Transform* begin);
};

} // namespace Snake
