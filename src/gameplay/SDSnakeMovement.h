// The snake's body: a chain of segments behind the head that follows it every fixed step, pulses,
// grows on request, sizes itself from the player's size step and breaks apart when the snake dies.
#pragma once
#include <vector>

#include "gameplay/SnakeTarget.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"

namespace platform {
class Label;
}

namespace Snake {

class SDSnakeMovement : public platform::Component {
public:
    static constexpr int MAX_SNAKE_COUNT = 20; // segment index where the taper ends
    static constexpr float MIN_SCALE = 0.75f;  // how much the taper removes
    static constexpr int BODY_LOOP_COUNT = 4;  // pulses start a quarter pulse apart
    static constexpr float BODY_SCALE_TIME = 0.2f;

    void Awake() override;
    void Start() override;

    void OnFixedUpdate(); // from the head, every fixed step while it lives
    void OnGameStart();
    void OnEnableFerverMode();
    void OnDisableFerverMode();
    void UpdateSkin();
    SnakeTarget* AddBodyPart();
    SnakeTarget* AddBodyParts(int count); // the last one added
    SnakeTarget* GetNext(const SnakeTarget* curr) const;
    bool IsReady() const;
    void Death();

    platform::Ref<platform::Transform> m_followObj; // head anchor; segment 0 copies it
    int m_beginSize = 5;
    std::vector<platform::Ref<SnakeTarget>> m_bodyParts; // head first
    float m_minDistance = 0.25f;
    float m_speed = 1;
    float m_rotSpeed = 50;
    platform::Prefab m_bodyPartTemplate;
    std::vector<platform::Ref<SnakeTarget>> m_scalingParts;
    float m_maxSpeed = 0.6f; // cap of the per-step follow factor
    platform::Ref<platform::Transform> m_headObjHolder;
    bool m_testAddBody = false;
    bool m_isGameStarted = false;
    platform::Ref<platform::Transform> m_snakeHeadFeverMode;
    platform::Ref<platform::GameObject> m_levelUpObj;
    platform::Ref<platform::Label> m_levelUpText;

private:
    platform::Routine OnLevelUp();
    void Move();
    void SetLevelUpText(const char* text);

    std::vector<platform::Ref<SnakeTarget>> m_collected; // scratch of the pulse hand-over
};

} // namespace Snake
