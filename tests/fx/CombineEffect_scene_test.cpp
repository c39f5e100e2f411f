// Grouped particle effects and the pop-in on enable.
#include <gtest/gtest.h>

#include "fx/CombineEffect.h"
#include "fx/ZuvScaleOnEnable.h"
#include "platform/core/GameObject.h"
#include "platform/render/ParticleSystem.h"
#include "support/SceneFixture.h"

using namespace platform;
using Zuv::CombineEffect;

// Builds a small effect from two one-shot particle systems and steps the scene frame by frame: the
// effect plays, follows a target, switches its own object off and can be played again. The second
// test hands such an effect to a scale-in component, which holds its object at scale zero through
// a delay and then starts the effect.
class EffectScene : public testsupport::SceneFixture {
protected:
    CombineEffect* MakeEffect() {
        GameObject* go = GameObject::Create("Effect");
        // Stays inactive until the children and the component are in place, so the component first
        // wakes with both systems below it.
        go->SetActive(false);
        for (int i = 0; i < 2; ++i) {
            auto* ps = GameObject::Create("Particles", &go->transform())->AddComponent<ParticleSystem>();
            ps->looping = false;
            ps->playOnAwake = false;
            ps->duration = 0.2f;
            ps->startLifetime = MinMaxFloat(0.3f);
            ps->rateOverTime = 0;
            ps->bursts = {ParticleBurst{0, 5}};
        }
        auto* fx = go->AddComponent<CombineEffect>();
        go->SetActive(true);
        return fx;
    }
};

TEST_F(EffectScene, PlaysOnceFollowingItsTargetThenSwitchesOffAndCanPlayAgain) {
    CombineEffect* fx = MakeEffect();
    EXPECT_EQ(fx->m_particles.size(), 2u);
    Step(); // nothing playing: it switches itself off
    EXPECT_FALSE(fx->gameObject().activeSelf());

    GameObject* target = GameObject::Create("Target");
    target->transform().SetPosition({0, 0, 10});
    fx->Play({0, 1, 0}, &target->transform());
    EXPECT_TRUE(fx->IsPlaying());
    EXPECT_EQ(fx->transform().position(), Vector3(0, 1, 10));
    fx->Play({5, 5, 5}, nullptr); // playing: nothing changes
    // The offset given to Play is kept: (0, 1, 0) plus the target's new (0, 0, 12) gives (0, 1,
    // 12), while an accepted second Play would give (5, 5, 5).
    target->transform().SetPosition({0, 0, 12});
    Step();
    EXPECT_EQ(fx->transform().position(), Vector3(0, 1, 12));
    EXPECT_TRUE(host->RunUntil([&] { return !fx->gameObject().activeSelf(); }, 120));
    EXPECT_FALSE(fx->IsPlaying());
    fx->Play({1, 2, 3}, nullptr);
    EXPECT_TRUE(fx->IsPlaying());
    EXPECT_EQ(fx->transform().position(), Vector3(1, 2, 3));
}

TEST_F(EffectScene, ScaleOnEnableWaitsOutItsDelayAndPlaysItsEffectOnce) {
    CombineEffect* fx = MakeEffect();
    Step();
    GameObject* go = GameObject::Create("Badge");
    go->SetActive(false);
    go->transform().SetLocalScale(Vector3(2));
    auto* pop = go->AddComponent<Zuv::ZuvScaleOnEnable>();
    pop->m_delayTimer = 0.5f;
    pop->m_effect = fx;
    go->SetActive(true);
    EXPECT_EQ(go->transform().localScale(), Vector3(0));
    // 29 frames of 1/60 s are 0.483 s, just short of the 0.5 s delay; two more make 0.517 s.
    Step(29);
    EXPECT_EQ(go->transform().localScale(), Vector3(0));
    EXPECT_FALSE(fx->IsPlaying());
    Step(2);
    EXPECT_TRUE(fx->IsPlaying());
    Step(30);
    EXPECT_NEAR(go->transform().localScale().x, 2, 1e-4f);
    EXPECT_FALSE(pop->IsFnished());
    Step(30); // a second after the delay
    EXPECT_TRUE(pop->IsFnished());
}
