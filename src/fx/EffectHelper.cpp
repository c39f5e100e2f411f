/*
 * Runs a stage of a larger effect from its start condition, through its flight, to its end. The
 * owner calls OnUpdate per frame; Fire looks up other stages through the owner and sets flags on
 * them, which they act on in their own OnUpdate. SetUp prepares scale, speeds and triggers, and
 * Stop returns the run state to its beginning so the stage can play again.
 */
#include "fx/EffectHelper.h"

#include "fx/MovEffect.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace Zuv {

using platform::Vector3;

// ---- triggers -----------------------------------------------------------------------------------------

void EffectTrigger::SetUp() {
    m_triggered = false;
    // Derived from m_stopEffect, so a value set in m_startEffect beforehand is overwritten.
    m_startEffect = !m_stopEffect;
    if (m_nTriggerType == TRIGGER::End) {
        m_val = 0;
        // With a negative id, Fire does not report End triggers to the owner.
        m_effectID = -1;
    }
}

// ---- one stage ----------------------------------------------------------------------------------------

void EffectHelper::Awake() {
    if (!m_effect) m_effect = gameObject().GetComponent<platform::ParticleSystem>();
    // Keeps the particles quiet until OnUpdate starts the stage.
    if (m_effect) m_effect->Stop();
    MarkersOff();
}

void EffectHelper::MarkersOff() {
    if (m_startMarker) m_startMarker->gameObject().SetActive(false);
    if (m_endMarker) m_endMarker->gameObject().SetActive(false);
}

void EffectHelper::SetUp() {
    // Multiplies the current scale, so a second call would enlarge it again: a factor of 2 applied
    // twice gives 4.
    transform().SetLocalScale(transform().localScale() * m_scale);
    m_movementFactor = m_vMovementFactor.x;
    m_movementFactorAcc = m_vMovementFactor.y;
    for (EffectTrigger& t : m_triggers)
        t.SetUp();
    for (EffectSoundTrigger& t : m_soundTriggers)
        t.SetUp();
}

void EffectHelper::Stop() {
    // Looks the system up itself, so it does not depend on Awake having run.
    if (!m_effect) m_effect = gameObject().GetComponent<platform::ParticleSystem>();
    m_started = m_running = m_triggered = m_endTriggered = false;
    m_timer = m_movementTimer = 0;
    // The flight speed grows during a run, so it has to go back to its initial value.
    m_movementFactor = m_vMovementFactor.x;
    m_movementFactorAcc = m_vMovementFactor.y;
    if (m_effect) {
        m_effect->Stop(platform::ParticleSystemStopBehavior::StopEmittingAndClear);
        m_effect->Clear();
    }
    for (EffectTrigger& t : m_triggers)
        t.ResetTrigger();
    for (EffectSoundTrigger& t : m_soundTriggers)
        t.m_bSoundTriggered = false;
    MarkersOff();
}

void EffectHelper::GetPositionFromLoc(Vector3& fromPos, Vector3& toPos) const {
    // Values other than the swapped ones keep the normal direction; ToPos as start together with
    // FromPos as end flies the path backwards.
    fromPos = m_from == loc::ToPos ? m_toPos : m_fromPos;
    toPos = m_to == loc::FromPos ? m_fromPos : m_toPos;
}

void EffectHelper::Fire(EffectTrigger& t, MovEffect& owner) {
    t.m_effectTriggered = true; // a trigger fires once
    // A name that matches no stage is skipped, yet the trigger still counts as fired and may still
    // be reported by id.
    if (EffectHelper* target = owner.GetEffectHelperByName(t.m_effectName)) {
        if (t.m_startEffect) {
            target->m_triggered = true;
            // The target's timer now measures its delay: it starts once this reaches its
            // m_stateTime.
            target->m_timer = 0;
            if (t.m_inheritMovement) {
                target->m_startMarker = m_startMarker;
                target->m_endMarker = m_endMarker;
            }
        } else {
            target->m_endTriggered = true;
        }
    }
    if (t.m_effectID >= 0) {
        owner.Activated(t);
        t.m_triggered = true;
        m_triggered = true;
    }
}

// A stage that starts here also runs its first step in the same call. The order matters: move,
// fire what was reached, test for the end, then fire what is left.
bool EffectHelper::OnUpdate(MovEffect& owner) {
    using TRIGGER = EffectTrigger::TRIGGER;
    const float dt = platform::Time().deltaTime;
    // 1. starting
    if (!m_started) {
        bool start = false;
        if (m_startType == START::Time) {
            start = owner.m_time >= m_startTime;
        } else if (m_triggered && m_timer >= m_stateTime) {
            start = true;
            m_triggered = false;
        }
        if (start) {
            gameObject().SetActive(true);
            if (m_effect) m_effect->Play();
            m_started = m_running = true;
            // The timer measured the delay until now; from here it measures running time.
            m_timer = m_movementTimer = 0;
        }
    }
    bool busy = false;
    if (!m_running) {
        // 2. the delay after a start trigger
        if (m_triggered) m_timer += dt;
    } else {
        // 3. running
        m_timer += dt;
        m_movementTimer += dt * m_movementFactor;
        // Speed changes after progress, so it counts from the next frame: with speed 1,
        // acceleration 2 and frames of 0.5 s, progress goes 0.5, then 1.5.
        m_movementFactor += dt * m_movementFactorAcc;
        Vector3 from, to;
        GetPositionFromLoc(from, to);
        // Only the position is clamped; progress itself can pass 1, which Move triggers and the
        // Move end compare against.
        transform().SetPosition(platform::Lerp(from, to, platform::Mathf::Clamp01(m_movementTimer)));
        // End triggers match neither case, so they wait for the end of the stage.
        auto reached = [&](TRIGGER type, float val) {
            return (type == TRIGGER::Time && val <= m_timer) ||
                   (type == TRIGGER::Move && val <= m_movementTimer);
        };
        for (EffectTrigger& t : m_triggers)
            if (!t.m_effectTriggered && t.m_startEffect && reached(t.m_nTriggerType, t.m_val)) Fire(t, owner);
        for (EffectSoundTrigger& s : m_soundTriggers)
            if (!s.m_bSoundTriggered && s.m_startEffect && reached(s.m_nTriggerType, s.m_val))
                s.m_bSoundTriggered = s.m_triggered = true;
        // A stage whose particles have died, or that has no particle system, ends here whatever
        // its end type says.
        if (ParticlesLive()) {
            bool end = false;
            if (m_endType == END::Move) {
                end = m_movementTimer >= 1;
            } else if (m_endType == END::Trigger) {
                end = m_endTriggered;
                if (end) m_endTriggered = false;
            } else {
                end = m_timer >= m_endTime;
            }
            if (end) {
                // Stops emission; the stage is not done until the remaining particles are gone.
                m_effect->Stop();
                m_running = false;
            }
        } else {
            m_running = false;
        }
        if (!m_running) {
            // The stage ended this frame: cues and triggers it did not reach go now.
            for (EffectSoundTrigger& s : m_soundTriggers)
                if (!s.m_bSoundTriggered &&
                    (s.m_nTriggerType == TRIGGER::End ||
                     (s.m_nTriggerType == TRIGGER::Time && s.m_startEffect && s.m_val <= m_timer)))
                    s.m_bSoundTriggered = s.m_triggered = true;
            for (EffectTrigger& t : m_triggers) {
                if (t.m_effectTriggered) continue;
                if (t.m_nTriggerType == TRIGGER::End) {
                    Fire(t, owner);
                } else if (t.m_startEffect) {
                    const float timer = t.m_nTriggerType == TRIGGER::Time ? m_timer : m_movementTimer;
                    // Start triggers set for later than the end still fire: if the stage ends at
                    // 1.0 s, one set for 1.5 s goes now. A stop trigger gets through only as an
                    // End trigger.
                    if (t.m_val >= timer - dt) Fire(t, owner);
                }
            }
        }
        // Also set in the frame the stage ends, so the owner hears that it is done on a later call
        // at the earliest.
        busy = true;
    }
    // 4. done
    return m_started && !ParticlesLive() && !busy;
}

} // namespace Zuv
