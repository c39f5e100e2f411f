// One stage of a scripted effect: starts at a time or on another stage's trigger, flies its particle
// system from a start point to an end point, fires triggers into other stages as it goes, and ends by
// time, by trigger or on arrival.
#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/render/ParticleSystem.h"

namespace Zuv {

class MovEffect;

enum class loc { Invalid = -1, FromPos = 0, ToPos = 1 };

struct EffectTrigger {
    enum class TRIGGER { Time = 0, End = 1, Move = 2 };
    TRIGGER m_nTriggerType = TRIGGER::Time;
    float m_val = 0;                // a time (Time) or a flight progress (Move)
    int m_effectID = -1;            // 0 or more: reported to the owner when it fires
    std::string m_effectName;       // the target stage
    bool m_inheritMovement = false; // the target takes this stage's markers
    bool m_stopEffect = false;      // ends the target instead of starting it
    bool m_startEffect = true;
    bool m_triggered = false;
    bool m_effectTriggered = false; // has fired

    void SetUp();
    void ResetTrigger() { m_triggered = m_effectTriggered = false; }
};

// A timed sound cue; it only marks itself as reached.
struct EffectSoundTrigger {
    EffectTrigger::TRIGGER m_nTriggerType = EffectTrigger::TRIGGER::Time;
    float m_val = 0;
    bool m_loop = false;
    bool m_startEffect = false;
    std::string m_soundEvent;
    bool m_triggered = false;
    bool m_bSoundTriggered = false; // reached

    void SetUp() { m_startEffect = true; }
    void ResetTrigger() { m_triggered = m_bSoundTriggered = false; }
};

class EffectHelper : public platform::Component {
public:
    enum class START { Time = 0, Trigger = 1 };
    enum class END { Time = 0, Trigger = 1, Move = 2 };

    void Awake() override;
    void SetUp();
    // One frame of the stage inside its owner; true when the stage is done.
    bool OnUpdate(MovEffect& owned);
    void Stop();
    void SetFromToPos(platform::Vector3 fromPos, platform::Vector3 toPos) {
        m_fromPos = fromPos;
        m_toPos = toPos;
    }
    void SetFromPos(platform::Vector3 pos) { m_fromPos = pos; }
    void SetToPos(platform::Vector3 pos) { m_toPos = pos; }
    // The flight's start and end points from the two stored points.
    virtual void GetPositionFromLoc(platform::Vector3& fromPos, platform::Vector3& toPos) const;

    std::string m_name;
    START m_startType = START::Time;
    float m_startTime = 0; // seconds into the sequence (Time start)
    END m_endType = END::Time;
    float m_endTime = 1; // running seconds before a Time end
    platform::Vector3 m_scale{1};
    loc m_from = loc::Invalid, m_to = loc::Invalid;
    platform::Vector2 m_vMovementFactor{1, 0}; // initial flight speed factor, its acceleration
    bool m_started = false, m_running = false, m_triggered = false, m_endTriggered = false;
    float m_timer = 0;         // since the start (or since a start trigger)
    float m_movementTimer = 0; // flight progress: 0 at the start, 1 on arrival
    float m_movementFactor = 1, m_movementFactorAcc = 0;
    platform::Vector3 m_fromPos{0}, m_toPos{0};
    float m_timeScaler = 1;
    float m_stateTime = 0; // delay between a start trigger and the start
    platform::Ref<platform::Transform> m_startMarker, m_endMarker, m_lookAtMarker;
    std::vector<EffectTrigger> m_triggers;
    std::vector<EffectSoundTrigger> m_soundTriggers;
    platform::Ref<platform::ParticleSystem> m_effect;
    float m_playerZOffest = 5;

private:
    void Fire(EffectTrigger& trigger, MovEffect& owner);
    void MarkersOff();
    bool ParticlesLive() const { return m_effect && (m_effect->IsAlive() || m_effect->isPlaying()); }
};

} // namespace Zuv
