/*
 * Runs a staged effect off one clock: Play resets the state and switches the object on, OnUpdate
 * counts down the delay, advances m_time and steps the stages, and Stop ends the stages and
 * switches the object off. Stages get the effect itself on each step and can report triggers into
 * m_activatedTriggers, where IsTriggerActivated looks them up. Awake hands the shared markers to
 * stages that have none of their own.
 */
#include "fx/MovEffect.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace Zuv {

using platform::Vector3;

// ---- the sequence -------------------------------------------------------------------------------------

void MovEffect::Awake() {
    platform::Transform& t = transform();
    m_startMarker = t.Find("StartPos");
    m_endMarker = t.Find("EndPos");
    m_lookAtMarker = t.Find("LookPos");
    for (auto& stage : m_spellHelpers) {
        if (!stage) continue;
        // SetUp goes first, so only markers still unset after it fall back to the shared ones.
        stage->SetUp();
        if (!stage->m_startMarker) stage->m_startMarker = m_startMarker;
        if (!stage->m_endMarker) stage->m_endMarker = m_endMarker;
        if (!stage->m_lookAtMarker) stage->m_lookAtMarker = m_lookAtMarker;
    }
}

void MovEffect::Play(float delayTimer) {
    // Clears what an earlier run left, but also marks the effect finished and inactive, so the
    // flags and the object must be set after it.
    Stop();
    m_bTriggered = m_paused = m_bFinished = false;
    m_time = 0;
    m_fDelayTime = delayTimer;
    gameObject().SetActive(true);
}

bool MovEffect::OnUpdate() {
    if (m_bFinished || m_paused) return true;
    if (m_fDelayTime > 0) {
        // m_time stands still during the delay and the overshoot is dropped: 0.05 s at 0.03 s per
        // frame waits two frames, and the sequence starts on the third.
        m_fDelayTime -= platform::Time().deltaTime;
        return false;
    }
    if (!gameObject().activeSelf()) gameObject().SetActive(true);
    m_time += platform::Time().deltaTime;
    // Empty slots count as done, so an effect without stages finishes on its first step. The
    // finishing frame still returns false, the next one true.
    bool allDone = true;
    for (auto& stage : m_spellHelpers)
        if (stage && !stage->OnUpdate(*this)) allDone = false;
    if (allDone) m_bFinished = true;
    return false;
}

void MovEffect::Stop() {
    m_paused = false;
    m_bFinished = true;
    m_bTriggered = false;
    m_activatedTriggers.clear();
    for (auto& stage : m_spellHelpers)
        if (stage) stage->Stop();
    gameObject().SetActive(false);
}

bool MovEffect::IsTriggerActivated(int nIndex, bool bRemove) {
    for (auto it = m_activatedTriggers.begin(); it != m_activatedTriggers.end(); ++it)
        if (it->m_effectID == nIndex) {
            // The erase invalidates the iterator, so the search must end here; a second trigger
            // with the same id stays for a later call.
            if (bRemove) m_activatedTriggers.erase(it);
            return true;
        }
    return false;
}

EffectHelper* MovEffect::GetEffectHelperByName(const std::string& sName) const {
    for (auto& stage : m_spellHelpers)
        if (stage && stage->m_name == sName) return stage.get();
    return nullptr;
}

EffectHelper* MovEffect::GetEffectHelperByIndex(int nIndex) const {
    if (nIndex < 0 || nIndex >= static_cast<int>(m_spellHelpers.size())) return nullptr;
    return m_spellHelpers[static_cast<size_t>(nIndex)].get();
}

void MovEffect::HideTestNodes() {
    for (auto& stage : m_spellHelpers) {
        if (!stage) continue;
        if (stage->m_startMarker) stage->m_startMarker->gameObject().SetActive(false);
        if (stage->m_endMarker) stage->m_endMarker->gameObject().SetActive(false);
    }
}

void MovEffect::SetFromToPos(Vector3 fromPos, Vector3 toPos) {
    for (auto& stage : m_spellHelpers)
        if (stage) stage->SetFromToPos(fromPos, toPos);
}

void MovEffect::SetFromPos(Vector3 pos) {
    for (auto& stage : m_spellHelpers)
        if (stage) stage->SetFromPos(pos);
}

void MovEffect::SetToPos(Vector3 pos) {
    for (auto& stage : m_spellHelpers)
        if (stage) stage->SetToPos(pos);
}

void MovEffect::Unload(MovEffect* effect) {
    if (!effect) return;
    effect->Stop();
    platform::Destroy(&effect->gameObject());
}

} // namespace Zuv
