// Base of every behaviour on a scene object: lifecycle hooks, routines and delayed calls.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/SystemOrder.h"

namespace platform {

class GameObject;
class Transform;
class Collider;
struct Collision;

class Component : public Object {
public:
    ~Component() override = default;

    GameObject& gameObject() const { return *m_gameObject; }
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view t) const;

    bool enabled() const { return m_enabled; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    // Lower runs earlier within each phase; ties run in creation order. Read once when added.
    virtual int ExecutionOrder() const { return static_cast<int>(ComponentOrder::Default); }

    // Lifecycle hooks (empty by default).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationQuit() {}

    // Routines run until they end or this component is stopped, disabled or destroyed.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(const RoutineHandle& handle);
    void StopAllCoroutines();
    // Calls fn after `delay` scaled seconds, unless cancelled or this component is destroyed first.
    void Invoke(std::function<void()> fn, float delay);
    void CancelInvoke();
    bool IsInvoking() const;

    uint64_t creationIndex() const { return m_seq; }
    bool started() const { return m_started; }

private:
    friend class GameObject;
    friend class Engine;
    GameObject* m_gameObject = nullptr;
    uint64_t m_seq = 0;
    int m_order = 0;
    uint8_t m_hooks = 0; // which of Update/FixedUpdate/LateUpdate the class overrides
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_onEnableCalled = false; // OnEnable seen without a matching OnDisable
    bool m_startQueued = false;    // in the engine's start queue (until it starts or turns out inactive)
    bool m_destroyed = false;
};

} // namespace platform
