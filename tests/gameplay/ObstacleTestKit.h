// Hand-made ring templates for generator and track tests: an SDObstacle with slots at given rolls and
// nothing else (no meshes, no colliders).
#pragma once
#include <string>
#include <vector>

#include "gameplay/SDDiamondPickup.h"
#include "gameplay/SDObstacle.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Prefab.h"

namespace testkit {

struct RingSpec {
    float diff = 0;
    float weight = 10;
    int trap = 0;
    float minRot = 0;
    std::vector<float> slots{0};
    bool endGame = false;
};

inline platform::Prefab MakeRing(const std::string& name, int index, RingSpec spec) {
    return platform::Prefab(name, [index, spec](platform::GameObject& root) {
        auto* ob = root.AddComponent<Snake::SDObstacle>();
        ob->m_index = index;
        ob->m_diff = spec.diff;
        ob->m_weight = spec.weight;
        ob->m_trapNumber = spec.trap;
        ob->m_minRot = spec.minRot;
        ob->m_isEndGame = spec.endGame;
        for (size_t i = 0; i < spec.slots.size(); ++i) {
            auto* slot = platform::GameObject::Create(platform::Str("Slot", i), &root.transform());
            slot->transform().SetLocalEulerAngles({0, 0, spec.slots[i]});
            slot->AddComponent<Snake::SDDiamondPickup>();
        }
        ob->OnValidate();
    });
}

} // namespace testkit
