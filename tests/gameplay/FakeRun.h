// A stand-in run controller for track and ring tests: markers and a head to move by hand, and a record
// of what the track and rings told it.
#pragma once
#include <string>
#include <vector>

#include "gameplay/SDRunContext.h"
#include "platform/core/GameObject.h"

namespace testkit {

class FakeRun : public Snake::SDRunContext {
public:
    FakeRun() {
        begin = &platform::GameObject::Create("Begin")->transform();
        spawn = &platform::GameObject::Create("Spawn")->transform();
        head = &platform::GameObject::Create("Head")->transform();
        rig = &platform::GameObject::Create("Rig")->transform();
        I = this;
    }
    ~FakeRun() override { I = nullptr; }

    // The player rig: begin marker 23 behind the head, spawn marker 60 ahead.
    void PlaceHead(float z) {
        head->SetPosition({0, -4.77f, z});
        begin->SetPosition({0, 0, z - 23});
        spawn->SetPosition({0, 0, z + 60});
    }

    platform::Transform* BeginMarker() override { return begin; }
    platform::Transform* SpawnMarker() override { return spawn; }
    platform::Transform* HeadBody() override { return head; }
    platform::Transform* CameraRig() override { return rig; }
    void OnScore(Snake::SDObstacle& ob, bool perfect) override {
        scored.push_back(&ob);
        if (perfect) ++perfectCount;
    }
    void OnObstaclePassed() override { ++passed; }
    int GetPerfectCount() const override { return perfectCount; }
    void ResetPerfectCount() override { perfectCount = 0; }
    void SetFireModeCollideColor(bool defaulf) override { fireColorCalls.push_back(defaulf); }
    platform::Color HitColor() const override { return hit; }
    void PlaySound(std::string_view name, float) override { sounds.emplace_back(name); }

    platform::Transform *begin, *spawn, *head, *rig;
    std::vector<Snake::SDObstacle*> scored;
    std::vector<bool> fireColorCalls;
    std::vector<std::string> sounds;
    int passed = 0;
    int perfectCount = 0;
    platform::Color hit{1, 0, 1, 1};
};

} // namespace testkit
