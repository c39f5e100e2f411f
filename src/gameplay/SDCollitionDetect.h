// Sits on the snake's head body and turns contacts and triggers into game events: win, loss, scored hits
// on rings, diamonds and knocked number blocks. Deadly trigger volumes give the snake one second to leave.
#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace Snake {

class SDCollitionDetect : public platform::Component {
public:
    void Awake() override { m_trapObjs.reserve(8); }
    void OnCollisionEnter(const platform::Collision& c) override;
    void OnCollisionExit(const platform::Collision& c) override;
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;
    void Update() override;

    std::vector<platform::Ref<platform::GameObject>> m_trapObjs; // deadly volumes the head is inside
    float m_timeSinceCollide = -1;

private:
    void Begin(platform::GameObject& other, bool trigger);
};

} // namespace Snake
