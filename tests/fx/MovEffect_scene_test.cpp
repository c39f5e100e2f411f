// Scripted effects: start delays, stages started by triggers, flights, end rules and reported triggers.
#include <gtest/gtest.h>

#include "fx/MovEffect.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "support/SceneFixture.h"

namespace {

using namespace platform;
using Zuv::EffectHelper;
using Zuv::EffectTrigger;
using Zuv::MovEffect;
using TRIGGER = EffectTrigger::TRIGGER;

// Builds small effect sequences in code and steps them frame by frame to check when their stages
// start, fly, end and fire triggers. Build makes an inactive root, adds particle stages that the
// test's callback shapes, and wakes everything together at the end. Frame advances the engine
// before the sequence's own update, and FramesUntil repeats that up to a limit. The tests call
// Play and then read the timers and flags of the stages, so their frame counts rely on a step of
// one sixtieth of a second.
class MovEffectTest : public testsupport::SceneFixture {
protected:
    // A sequence whose stages are built by `make` before the sequence wakes.
    MovEffect* Build(int stages, const std::function<void(int, EffectHelper&)>& make) {
        GameObject* root = GameObject::Create("Spell");
        // Keeps the components from waking while the stages are still being added; the
        // SetActive(true) at the end wakes them with the list complete.
        root->SetActive(false);
        GameObject::Create("StartPos", &root->transform());
        GameObject::Create("EndPos", &root->transform());
        auto* fx = root->AddComponent<MovEffect>();
        for (int i = 0; i < stages; ++i) {
            GameObject* go = GameObject::Create("Stage", &root->transform());
            auto* ps = go->AddComponent<ParticleSystem>();
            // The particles must not start by themselves, or the delay test could not tell a stage
            // started by the sequence from one that plays on waking.
            ps->playOnAwake = false;
            ps->looping = true;
            ps->rateOverTime = 30;
            // Three frames of life, so the particles of a looping system are gone soon after it
            // stops.
            ps->startLifetime = MinMaxFloat(0.05f);
            auto* stage = go->AddComponent<EffectHelper>();
            // Gives "S0", "S1" and so on, the names that the triggers use in m_effectName to reach
            // a stage.
            stage->m_name = std::string(1, 'S') += std::to_string(i);
            // Runs after the defaults above, so a test can override them, and before the stage
            // joins the list.
            make(i, *stage);
            fx->m_spellHelpers.emplace_back(stage);
        }
        root->SetActive(true);
        return fx;
    }
    // Frames until pred holds (true) or maxFrames pass.
    bool FramesUntil(MovEffect* fx, const std::function<bool()>& pred, int maxFrames) {
        for (int f = 0; f < maxFrames; ++f) {
            // The frame comes before the check, so at least one frame passes even when pred
            // already holds.
            Frame(fx);
            if (pred()) return true;
        }
        return false;
    }
    // The lookup gives null outside the list, so i must be the index of a stage that was built.
    EffectHelper& Stage(MovEffect* fx, int i) { return *fx->GetEffectHelperByIndex(i); }
    // One frame of the engine, then the owner's update, as a game component would drive it.
    bool Frame(MovEffect* fx) {
        Step();
        return fx->OnUpdate();
    }
};

TEST_F(MovEffectTest, ADelayedPlayLeavesItsStagesUntouchedUntilTheDelayRunsOut) {
    MovEffect* fx = Build(1, [](int, EffectHelper& s) { s.m_endTime = 0.5f; });
    EXPECT_EQ(Stage(fx, 0).m_startMarker.get(), fx->m_startMarker.get()) << "markers come from the sequence";
    fx->Play(0.5f);
    // 30 frames at 60 a second make up the whole 0.5 s delay; the two frames after the loop leave
    // room for rounding at its edge.
    for (int f = 0; f < 30; ++f) {
        EXPECT_FALSE(Frame(fx));
        EXPECT_TRUE(fx->IsPlaying());
        EXPECT_FALSE(Stage(fx, 0).m_started) << "frame " << f;
        EXPECT_FALSE(Stage(fx, 0).m_effect->isPlaying());
    }
    Frame(fx);
    Frame(fx);
    EXPECT_TRUE(Stage(fx, 0).m_started);
    EXPECT_TRUE(Stage(fx, 0).m_effect->isPlaying());
    ASSERT_TRUE(FramesUntil(
        fx, [&] { return fx->IsFinished(); }, 120))
        << "the stage ends and the sequence finishes";
    EXPECT_TRUE(fx->IsFinished());
    EXPECT_FALSE(fx->IsPlaying());
}

TEST_F(MovEffectTest, ATriggeredStageStartsItsDelayAfterTheTriggerFires) {
    MovEffect* fx = Build(2, [](int i, EffectHelper& s) {
        if (i == 0) {
            // Longer than the 60 frames watched below, so the second stage can only have been
            // started by the trigger, not by this stage ending.
            s.m_endTime = 2;
            EffectTrigger t;
            t.m_nTriggerType = TRIGGER::Time;
            t.m_val = 0.1f;
            t.m_effectName = "S1";
            t.m_effectID = 4;
            s.m_triggers.push_back(t);
        } else {
            s.m_startType = EffectHelper::START::Trigger;
            s.m_stateTime = 0.2f;
        }
    });
    fx->Play(0);
    float firedAt = -1, startedAt = -1;
    for (int f = 0; f < 60 && startedAt < 0; ++f) {
        Frame(fx);
        // Passing false only asks and leaves the trigger recorded. Passing true also removes it,
        // which is why the last two checks must stay in that order.
        if (firedAt < 0 && fx->IsTriggerActivated(4, false)) firedAt = fx->m_time;
        if (Stage(fx, 1).m_started) startedAt = fx->m_time;
    }
    ASSERT_GE(firedAt, 0.1f);
    ASSERT_GT(startedAt, 0);
    // Both times are read at the end of a frame, so one and a half frames of slack are allowed: a
    // gap from 0.175 to 0.225 s passes.
    EXPECT_NEAR(startedAt - firedAt, 0.2f, 1.5f / 60) << "fired at " << firedAt;
    EXPECT_TRUE(fx->IsTriggered());
    EXPECT_TRUE(fx->IsTriggerActivated(4, true));
    EXPECT_FALSE(fx->IsTriggerActivated(4, false)) << "removed";
}

TEST_F(MovEffectTest, ATimeTriggerBeyondTheStageEndFiresInItsLastRunningFrame) {
    MovEffect* fx = Build(2, [](int i, EffectHelper& s) {
        if (i == 0) {
            s.m_endTime = 0.2f;
            EffectTrigger t;
            // Past the stage's end at 0.2 s, so its own time is never reached and only the end of
            // the stage can fire it.
            t.m_val = 0.3f;
            t.m_effectName = "S1";
            s.m_triggers.push_back(t);
            Zuv::EffectSoundTrigger cue;
            cue.m_nTriggerType = TRIGGER::End;
            s.m_soundTriggers.push_back(cue);
        } else {
            s.m_startType = EffectHelper::START::Trigger;
        }
    });
    fx->Play(0);
    int ranLast = -1, firedIn = -1;
    for (int f = 0; f < 30 && firedIn < 0; ++f) {
        Frame(fx);
        // Remembers the last frame in which the stage was seen running. Firing early, while it
        // still runs, would make firedIn equal ranLast and fail the check below.
        if (Stage(fx, 0).m_running) ranLast = f;
        if (Stage(fx, 0).m_triggers[0].m_effectTriggered) firedIn = f;
    }
    EXPECT_EQ(firedIn, ranLast + 1) << "the frame the stage stopped running";
    EXPECT_NEAR(Stage(fx, 0).m_timer, 0.2f, 1.f / 60);
    EXPECT_TRUE(Stage(fx, 1).m_started) << "started at once: no delay after its trigger";
    EXPECT_TRUE(Stage(fx, 0).m_soundTriggers[0].m_bSoundTriggered) << "an End cue is reached at the end";
}

TEST_F(MovEffectTest, AFlightLerpsBetweenItsPointsAndEndsOnArrivalThenStopsItsTarget) {
    MovEffect* fx = Build(2, [](int i, EffectHelper& s) {
        if (i == 0) {
            s.m_endType = EffectHelper::END::Move;
            s.m_vMovementFactor = {2, 0}; // half a second of flight
            EffectTrigger half;
            half.m_nTriggerType = TRIGGER::Move;
            half.m_val = 0.5f;
            half.m_effectID = 1;
            s.m_triggers.push_back(half);
            EffectTrigger stop;
            stop.m_nTriggerType = TRIGGER::End;
            stop.m_stopEffect = true;
            stop.m_effectName = "S1";
            s.m_triggers.push_back(stop);
        } else {
            // Has no end time of its own, so it is still running when the first stage's End
            // trigger stops it by name.
            s.m_endType = EffectHelper::END::Trigger;
        }
    });
    fx->SetFromToPos({0, 0, 0}, {10, 0, 0});
    Stage(fx, 0).m_from = Zuv::loc::FromPos;
    Stage(fx, 0).m_to = Zuv::loc::ToPos;
    Stage(fx, 1).m_from = Zuv::loc::ToPos; // stays at the far point
    fx->Play(0);
    Step(); // the stages wake up
    for (int f = 0; f < 16; ++f)
        Frame(fx); // just past half way
    // Compared with the stage's own progress instead of a frame count, so a frame lost at the
    // start does not matter. 16 frames at factor 2 give about 0.53, or x near 5.3.
    EXPECT_NEAR(Stage(fx, 0).transform().position().x, 10 * Stage(fx, 0).m_movementTimer, 1e-4f);
    EXPECT_TRUE(fx->IsTriggerActivated(1, false)) << "half way";
    EXPECT_NEAR(Stage(fx, 1).transform().position().x, 10, 1e-4f);
    ASSERT_TRUE(FramesUntil(
        fx, [&] { return !Stage(fx, 0).m_running; }, 60));
    EXPECT_NEAR(Stage(fx, 0).transform().position().x, 10, 1e-4f) << "arrived";
    Frame(fx);
    Frame(fx);
    EXPECT_FALSE(Stage(fx, 1).m_running) << "the End trigger stopped the other stage";
    ASSERT_TRUE(FramesUntil(
        fx, [&] { return fx->IsFinished(); }, 60));
    EXPECT_EQ(fx->GetEffectHelperByName("S1"), &Stage(fx, 1));
    EXPECT_EQ(fx->GetEffectHelperByName("nope"), nullptr);
    EXPECT_EQ(fx->GetEffectHelperByIndex(2), nullptr);
    EXPECT_EQ(fx->GetEffectHelperByIndex(-1), nullptr);

    // The sequence has already finished here; Stop still has to switch the object off, empty the
    // list of activated triggers and re-arm each stage's triggers.
    fx->Stop();
    EXPECT_FALSE(fx->gameObject().activeSelf());
    EXPECT_TRUE(fx->GetActivatedTriggers().empty());
    EXPECT_FALSE(Stage(fx, 0).m_triggers[0].m_effectTriggered) << "a stop re-arms the triggers";
}

} // namespace
