// The woodpecker's drop and wobble, stepped at 60 frames per second.
#include <gtest/gtest.h>

#include "gameplay/SDWoodPecker.h"
#include "platform/core/GameObject.h"
#include "support/SceneFixture.h"

using namespace platform;
using Snake::SDWoodPecker;

class WoodPeckerScene : public testsupport::SceneFixture {
protected:
    // The root follows the head while the holder below it carries the drop and the wobble, so the
    // two movements can be checked apart. The holder is handed back through the reference.
    SDWoodPecker* MakeBird(Transform*& holder) {
        GameObject* go = GameObject::Create("WoodPecker");
        auto* wp = go->AddComponent<SDWoodPecker>();
        holder = &GameObject::Create("Holder", &go->transform())->transform();
        wp->m_holder = holder;
        go->SetActive(false);
        return wp;
    }
};

TEST_F(WoodPeckerScene, DropFromTenUnitsLandsOnTheTwentiethFrameExactlyAtZero) {
    Transform* holder = nullptr;
    SDWoodPecker* wp = MakeBird(holder);
    GameObject* head = GameObject::Create("Head");
    head->transform().SetPosition({1, -4.77f, 30});
    head->transform().SetEulerAngles({0, 0, 40});
    Step(); // a steady clock before the drop starts
    wp->StartFall(&head->transform());
    EXPECT_TRUE(wp->m_isFalling);
    int landedOn = 0;
    // Records the first frame after which the fall is over. If the bird does not land within 40
    // frames, landedOn stays 0 and the check fails.
    for (int frame = 1; frame <= 40 && !landedOn; ++frame) {
        Step();
        if (!wp->m_isFalling) landedOn = frame;
    }
    // The first step happens in the frame of StartFall itself, so the landing frame counts from there.
    EXPECT_EQ(landedOn + 1, 20);
    // Compared exactly, because landing must set the height to zero and not leave a small
    // overshoot.
    EXPECT_EQ(holder->localPosition().y, 0.f);
    // It rides on the head.
    EXPECT_NEAR(glm::distance(wp->transform().position(), head->transform().position()), 0, 1e-4f);
    EXPECT_NEAR(wp->transform().eulerAngles().z, 40, 1e-3f);
}

TEST_F(WoodPeckerScene, WobbleFadesOutAndSettlesAfterOneAndAHalfSeconds) {
    Transform* holder = nullptr;
    SDWoodPecker* wp = MakeBird(holder);
    GameObject* head = GameObject::Create("Head");
    Step();
    wp->StartFall(&head->transform());
    // Waits for the landing, at most 60 frames, since the wobble is measured from there.
    host->RunUntil([&] { return !wp->m_isFalling; }, 60);
    float maxRoll = 0;
    for (int i = 0; i < 30; ++i) {
        Step();
        float z = holder->localEulerAngles().z;
        // Folds angles above 180, so 350 counts as a roll of 10 to the other side.
        if (z > 180) z -= 360;
        maxRoll = std::max(maxRoll, std::fabs(z));
    }
    EXPECT_GT(maxRoll, 5.f);
    EXPECT_LE(maxRoll, 20.f);
    // With the 30 frames above this makes 100, about 1.67 seconds, just past the wobble's end.
    Step(70);
    // The angle is not folded here, so even a tiny leftover negative roll would read as nearly 360
    // and fail.
    EXPECT_NEAR(holder->localEulerAngles().z, 0, 1e-4f);
}
