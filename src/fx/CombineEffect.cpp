/*
 * Plays a set of particle systems as one effect. Either Play places or keeps the object, switches
 * it on and starts the systems; Update then moves it with the followed transform until no system
 * is playing, and switches it off.
 */
#include "fx/CombineEffect.h"

#include "platform/core/GameObject.h"
#include "platform/render/ParticleSystem.h"

namespace Zuv {

using namespace platform;

// The scene gives no list: take every system below the effect, inactive ones included.
void CombineEffect::Awake() {
    if (!m_particles.empty()) return;
    std::vector<ParticleSystem*> all;
    gameObject().GetComponentsInChildren(all, true);
    m_particles.reserve(all.size());
    for (ParticleSystem* ps : all)
        m_particles.emplace_back(ps);
}

void CombineEffect::PlayAll() {
    for (auto& ps : m_particles)
        if (ps) ps->Play();
}

void CombineEffect::Play(Vector3 pos, Transform* followObj) {
    // A call during playback is ignored, so neither the position nor the followed transform
    // changes.
    if (m_isPlaying) return;
    m_followObj = followObj;
    m_offsetPos = pos;
    const Vector3 at = followObj ? followObj->position() + pos : pos;
    transform().SetPosition(at);
    gameObject().SetActive(true);
    m_isPlaying = true;
    PlayAll();
    transform().SetPosition(at);
}

void CombineEffect::Play() {
    if (m_isPlaying) return;
    m_followObj.reset();
    m_offsetPos = Vector3(0);
    gameObject().SetActive(true);
    m_isPlaying = true;
    PlayAll();
}

void CombineEffect::Stop(bool reset) {
    if (!m_isPlaying && !reset) return;
    // Cleared at once, so a new Play is accepted while old particles are still fading; Update
    // switches the object off later.
    m_isPlaying = false;
    for (auto& ps : m_particles)
        if (ps) ps->Stop(); // emitted particles finish their lives
}

void CombineEffect::Update() {
    bool anyPlaying = false;
    for (auto& ps : m_particles)
        if (ps && ps->isPlaying()) anyPlaying = true;
    // An effect with no systems ends up here on its first Update.
    if (!anyPlaying) {
        m_followObj.reset();
        m_isPlaying = false;
        for (auto& ps : m_particles)
            if (ps) ps->Clear();
        gameObject().SetActive(false);
        return;
    }
    // The offset is added in world axes and does not turn with the followed transform.
    if (m_followObj) transform().SetPosition(m_followObj->position() + m_offsetPos);
}

} // namespace Zuv
