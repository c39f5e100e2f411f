// The flipbook, the particle budget cut, the particle culler and the squash-and-stretch shake.
#include <gtest/gtest.h>

#include "fx/PEOptimization.h"
#include "fx/SDParticleHideHelper.h"
#include "fx/ZuvShake.h"
#include "fx/ZuvSpriteAnimation.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Sprite.h"
#include "support/SceneFixture.h"

namespace {

using namespace platform;

using EffectsTest = testsupport::SceneFixture;

// Runs four small effect components on objects built in code and compares their state with values
// worked out by hand. Three tests activate scene objects and advance them with Step, so the
// components run through the engine's own wake-up and updates. The shake is a plain object, so its
// test sets the frame time itself and calls the update directly.
TEST_F(EffectsTest, AFlipbookShowsEachSpriteInTurnAndEndsOffUnlessLooping) {
    std::vector<SpritePtr> sprites;
    for (int i = 0; i < 3; ++i)
        sprites.push_back(Sprite::Create(std::make_shared<Texture>(2, 2)));
    for (bool loop : {false, true}) {
        GameObject* go = GameObject::Create("Flipbook");
        // The object is activated only after the list, time and loop flag are set, so the first
        // sprite is already shown before any frame runs.
        go->SetActive(false);
        auto* img = go->AddComponent<Image>();
        auto* anim = go->AddComponent<Zuv::ZuvSpriteAnimation>();
        anim->m_timer = 0.1f;
        anim->m_loop = loop;
        anim->m_list = sprites;
        go->SetActive(true);
        EXPECT_EQ(img->sprite(), sprites[0]);
        std::vector<int> shown;
        int offAt = -1;
        // Stops at the frame that switches the object off, or after 30 frames; offAt stays -1 if
        // it never goes off.
        for (int f = 1; f <= 30 && offAt < 0; ++f) {
            Step();
            if (!go->activeSelf())
                offAt = f;
            else
                shown.push_back(anim->m_currentFrame);
        }
        if (!loop) {
            // About 0.3 s: each sprite holds until its time has run out (7 frames of 1/60 s), and the
            // overshoot is not carried over.
            EXPECT_GE(offAt, 18);
            EXPECT_LE(offAt, 21);
            EXPECT_EQ(img->sprite(), sprites[2]) << "the last sprite stays shown";
        } else {
            EXPECT_EQ(offAt, -1);
            // With 7 frames a sprite the changes fall on frames 7, 14, 21 (back to the first) and
            // 28, so frame 30 shows index 1. Carrying the overshoot over would change every 6
            // frames and show index 2 by then.
            EXPECT_EQ(shown.back(), 1) << "frame 30 is back in the second sprite";
            EXPECT_EQ(img->sprite(), sprites[static_cast<size_t>(anim->m_currentFrame)]);
        }
        EXPECT_NE(std::find(shown.begin(), shown.end(), 1), shown.end());
        EXPECT_NE(std::find(shown.begin(), shown.end(), 2), shown.end());
    }
}

TEST_F(EffectsTest, TheBudgetCutReachesEverySystemBelowOnceAndOnlyOnce) {
    GameObject* root = GameObject::Create("Effect");
    root->SetActive(false);
    // The root has a system of its own, and the grandchild hangs below an object without one, so a
    // search of direct children alone would miss it.
    std::vector<ParticleSystem*> systems{root->AddComponent<ParticleSystem>()};
    for (int i = 0; i < 3; ++i)
        systems.push_back(GameObject::Create("Child", &root->transform())->AddComponent<ParticleSystem>());
    GameObject* plain = GameObject::Create("NoSystem", &root->transform());
    systems.push_back(GameObject::Create("Grandchild", &plain->transform())->AddComponent<ParticleSystem>());
    for (auto* ps : systems)
        ps->SetMaxParticles(100);
    // A small odd budget shows the rounding: 7 * 0.85 = 5.95 is cut down to 5.
    systems[1]->SetMaxParticles(7);
    auto* cut = root->AddComponent<Zuv::PEOptimization>();
    root->SetActive(true);
    EXPECT_EQ(systems[0]->maxParticles(), 85);
    EXPECT_EQ(systems[1]->maxParticles(), 5); // floor(5.95)
    EXPECT_EQ(systems[2]->maxParticles(), 85);
    EXPECT_EQ(systems[3]->maxParticles(), 85);
    EXPECT_EQ(systems[4]->maxParticles(), 85);
    // Neither enabling again nor a direct Awake may cut twice; a second cut would take 85 to 72.
    root->SetActive(false);
    root->SetActive(true);
    cut->Awake(); // a second wake-up changes nothing
    EXPECT_EQ(systems[0]->maxParticles(), 85);
}

TEST_F(EffectsTest, ParticlesBehindTheMarkerOrInsideTheBoxEndAndTheSystemFollows) {
    GameObject* trail = GameObject::Create("Trail");
    auto* ps = trail->AddComponent<ParticleSystem>();
    // In world space the particles keep their positions when the trail object jumps to the head
    // below.
    ps->simulationSpace = ParticleSystemSimulationSpace::World;
    ps->playOnAwake = false;
    // Five seconds outlast the few frames of this test, so no particle ends by age.
    ps->startLifetime = MinMaxFloat(5);
    auto* helper = trail->AddComponent<Snake::SDParticleHideHelper>();
    GameObject* box = GameObject::Create("Body");
    box->transform().SetPosition({0, 0, 10});
    auto* collider = box->AddComponent<BoxCollider>(Vector3(2, 2, 2));
    GameObject* marker = GameObject::Create("Marker");
    marker->transform().SetPosition({0, 0, 3});
    GameObject* head = GameObject::Create("Head");
    head->transform().SetPosition({1, 2, 20});
    Step();
    ps->Emit(4);
    std::vector<Particle> parts(4);
    ASSERT_EQ(ps->GetParticles(parts.data(), 4), 4);
    const Vector3 at[4] = {
        {0, 0, 2}, {0.5f, 0.5f, 10.5f}, {0, 0, 6}, {3, 0, 10}}; // behind, in box, free, beside box
    for (int i = 0; i < 4; ++i) {
        parts[static_cast<size_t>(i)].position = at[i];
        // Without velocity the particles stay exactly where they are put, which allows the exact
        // comparisons of z at the end.
        parts[static_cast<size_t>(i)].velocity = Vector3(0);
    }
    // The array is a copy, so the edited positions count only once they are written back.
    ps->SetParticles(parts.data(), 4);

    Step(); // without a box or marker nothing ends
    EXPECT_EQ(ps->particleCount(), 4);
    helper->m_destroyBox = collider;
    helper->m_fontMarker = &marker->transform();
    helper->m_followingObj = &head->transform();
    Step(2);
    ASSERT_EQ(ps->particleCount(), 2);
    ps->GetParticles(parts.data(), 2);
    // The survivors are recognised by position, not index, so the order after removal does not
    // matter.
    for (int i = 0; i < 2; ++i) {
        const float z = parts[static_cast<size_t>(i)].position.z;
        EXPECT_TRUE(z == 6 || (z == 10 && parts[static_cast<size_t>(i)].position.x == 3)) << z;
    }
    EXPECT_EQ(trail->transform().position(), Vector3(1, 2, 20));
}

TEST_F(EffectsTest, TheShakeSquashesTwicePerPeriodAndDiesOutInASecond) {
    Zuv::ZuvShake shake;
    EXPECT_EQ(shake.OnUpdate(), Vector3(1)) << "idle";
    shake.Shake(2);
    Time().deltaTime = 0.15f; // a quarter period: the sine's first peak
    Vector3 s = shake.OnUpdate();
    // Strength 2 fades as 0.5 - 0.5 * t: at t = 0.15 this is 0.2 * 2 * 0.425 * 2 = 0.34, so x
    // becomes 1.34 and y 0.66.
    const float a = 0.2f * (1 * 2 * (0.5f - 0.5f * 0.15f) * 2);
    EXPECT_NEAR(s.x, 1 + a, 1e-5f);
    EXPECT_NEAR(s.y, 1 - a, 1e-5f);
    EXPECT_EQ(s.z, 1);
    s = shake.OnUpdate(); // half a period: back to rest
    EXPECT_NEAR(s.x, 1, 1e-5f);
    s = shake.OnUpdate(); // the second beat of the period, weaker
    // At t = 0.45 the sine is at its negative peak, yet x stretches again, by 0.2 * 2 * 0.275 * 2
    // = 0.22.
    EXPECT_NEAR(s.x - 1, 0.2f * (2 * (0.5f - 0.45f * 0.5f) * 2), 1e-4f);
    // This brings the total to 1.05 s, past the point at 1 s where the fading factor reaches zero.
    Time().deltaTime = 0.6f;
    shake.OnUpdate();
    EXPECT_LE(shake.m_magnitube, 0);
    EXPECT_EQ(shake.OnUpdate(), Vector3(1));
}

} // namespace
