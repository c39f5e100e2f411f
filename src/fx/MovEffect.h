// A scripted effect: a sequence of stages (EffectHelper) played from one start, each starting at a time
// or on a trigger of another stage; the owner calls OnUpdate every frame.
#pragma once
#include <string>
#include <vector>

#include "fx/EffectHelper.h"
#include "platform/core/GameObject.h"

namespace Zuv {

class MovEffect : public platform::Component {
public:
    void Awake() override;

    void Play(float delayTimer);
    // One frame; true while finished or paused.
    bool OnUpdate();
    void Stop();
    void Pause() { m_paused = true; }
    void Resume() { m_paused = false; }
    bool IsPlaying() const { return !m_bFinished && !m_paused; }
    bool IsFinished() const { return m_bFinished; }
    bool IsTriggered() const { return m_bTriggered; }
    bool IsImmediate() const { return m_immediate; }
    const std::vector<EffectTrigger>& GetActivatedTriggers() const { return m_activatedTriggers; }
    // An activated trigger reported with this id; the first such is removed with bRemove.
    bool IsTriggerActivated(int nIndex, bool bRemove);
    int GetHandle() const { return m_nHandle; }
    void SetHandle(int nHandle) { m_nHandle = nHandle; }
    void SetDelayTime(float fDelayTime) { m_fDelayTime = fDelayTime; }
    EffectHelper* GetEffectHelperByName(const std::string& sName) const;
    EffectHelper* GetEffectHelperByIndex(int nIndex) const;
    const std::string& Name() const { return gameObject().name(); }
    void HideTestNodes();
    void SetFromToPos(platform::Vector3 fromPos, platform::Vector3 toPos);
    void SetFromPos(platform::Vector3 pos);
    void SetToPos(platform::Vector3 pos);
    // Stops the effect and releases its object.
    static void Unload(MovEffect* effect);

    std::vector<platform::Ref<EffectHelper>> m_spellHelpers;
    std::vector<EffectTrigger> m_activatedTriggers;
    float m_time = 0; // seconds since the sequence began
    bool m_paused = false, m_bFinished = false, m_bTriggered = false;
    int m_nHandle = 0;
    float m_fDelayTime = 0; // start delay left
    bool m_immediate = false;
    platform::Ref<platform::Transform> m_startMarker, m_endMarker, m_lookAtMarker;

private:
    friend class EffectHelper;
    void Activated(const EffectTrigger& trigger) {
        m_activatedTriggers.push_back(trigger);
        m_bTriggered = true;
    }
};

} // namespace Zuv
