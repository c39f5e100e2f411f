/*
 * Passes a component's calls on to its game object or the current engine, where delayed calls run
 * as routines flagged apart from ordinary coroutines.
 */
#include "platform/core/Component.h"

#include "platform/core/Assert.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace platform {

Transform& Component::transform() const {
    VORLIX_ASSERT(m_gameObject && "a component is used only while its object exists");
    return m_gameObject->transform();
}
const std::string& Component::name() const { return m_gameObject->name(); }
const std::string& Component::tag() const { return m_gameObject->tag(); }
bool Component::CompareTag(std::string_view t) const { return m_gameObject->CompareTag(t); }

bool Component::isActiveAndEnabled() const {
    return m_enabled && !m_destroyed && m_gameObject->activeInHierarchy();
}

// The engine writes m_enabled and runs the hooks; on an inactive object only the flag changes.
void Component::SetEnabled(bool on) {
    if (m_enabled == on) return;
    Engine::Current().SetComponentEnabled(*this, on);
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    return Engine::Current().StartRoutine(*this, std::move(routine), false);
}

// Ignores an empty handle or another component's routine; otherwise just marks the record dead.
void Component::StopCoroutine(const RoutineHandle& handle) {
    if (handle.record && handle.record->owner == this) handle.record->alive = false;
}

// Pending Invoke calls survive this, and also disabling, which passes the same two flags.
void Component::StopAllCoroutines() { Engine::Current().StopRoutines(*this, false, false); }

namespace {
// fn is taken by value so the coroutine frame owns it through the wait; a reference would dangle
// once Invoke returns.
Routine InvokeLater(std::function<void()> fn, float delay) {
    co_await WaitSeconds(delay);
    fn();
}
} // namespace

void Component::Invoke(std::function<void()> fn, float delay) {
    Engine::Current().StartRoutine(*this, InvokeLater(std::move(fn), delay), true);
}

void Component::CancelInvoke() { Engine::Current().StopRoutines(*this, true, true); }

bool Component::IsInvoking() const { return Engine::Current().HasInvokes(*this); }

} // namespace platform
