// A ring across the pipe: takes its placement from a level record, pops in when the snake nears, turns into
// its final roll, blinks or breaks when touched and slides away once passed. Also answers the generator's
// questions about its template (difficulty, weight, gap rolls).
#pragma once
#include <memory>
#include <vector>

#include "progress/LevelData.h"
#include "platform/core/Component.h"
#include "platform/core/Prefab.h"
#include "platform/render/MeshRenderer.h"

namespace Zuv {
class ZuvObjectPool;
}

namespace Snake {

class SDDiamondPickup;

class SDObstacle : public platform::Component {
public:
    enum Behavior { Normal = 0, Rotate = 1, RotateAtBegin = 2, RotateAndChangeDir = 3, Count = 4 };

    // Authored per template.
    int m_index = 0;
    float m_diff = 0;     // 0 to 10
    float m_weight = 10;
    int m_behavior = Normal;
    bool m_isStarted = false;
    bool m_isDirty = false;
    float m_timer = -1;   // -1 popping in, then 0..1 while turning
    platform::Ref<platform::Transform> m_cameraFollow;
    bool m_movOut = false;
    platform::Ref<platform::MeshRenderer> m_obRenderer;
    platform::Color m_color = platform::Color::White();
    std::shared_ptr<const platform::Prefab> m_brokenObjTemplate;
    platform::Ref<Zuv::ZuvObjectPool> m_brokenPool; // copies of the template to reuse; none: a new copy
    bool m_isEndGame = false;
    int m_trapNumber = 0;
    std::vector<platform::Ref<SDDiamondPickup>> m_pickups;
    float m_minRot = 0;   // degrees
    float m_angleOffset = 0; // degrees, amplitude of the current motion
    platform::Vector3 m_rot{0};
    platform::Vector3 m_cameraRot{0};
    float m_dir = 1;

    // Collects the diamond slots below the ring; the recipe calls it once the tree is built.
    void OnValidate();

    // Generator queries.
    float GetDiff() const;
    int GetWeight(float diff) const;
    float GetRandomRot() const;
    float GetNearRot(float baseRot) const;
    static int GetRandomBehavior(float diff);
    int slotCount() const { return static_cast<int>(m_slotRolls.size()); }
    float slotRoll(int i) const { return m_slotRolls[static_cast<size_t>(i)]; } // [0, 360)

    // Track and collision calls.
    void SetUp(const SDObstacleData& data, platform::Color c);
    void SetUpColor(platform::Color c);
    void OnStart(float diff);
    void OnUpdate();
    void UpdateMovOut();
    void SetOut();
    bool SetCollide();
    bool IsDirty() const { return m_isDirty; }
    void Blink();
    void Broken(bool collide);

private:
    static bool InFeverMode();
    platform::Vector3 CameraEuler() const;
    void RunMotion();
    platform::Routine BlinkRoutine();

    std::vector<float> m_slotRolls; // local z Euler angle of each slot, read once at validation
    platform::RoutineHandle m_blink;
};

} // namespace Snake
