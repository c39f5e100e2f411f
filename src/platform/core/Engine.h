// The frame loop and the owner of every scene object. One engine is current per process
// (tests make a fresh one per case).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Assert.h"
#include "platform/core/Clock.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/StateStore.h"
#include "platform/core/SystemOrder.h"
#include "platform/input/Input.h"

namespace platform {

// A subsystem the frame loop calls at fixed points (physics, UI events, rendering, audio).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void FixedStep(float /*dt*/) {} // after FixedUpdate: step the world, deliver messages
    virtual void PreUpdate() {}             // before Start/Update: UI event processing
    virtual void Render() {}                // after LateUpdate
    virtual void EndFrame() {}              // after end-of-frame routines, before destroys
    virtual void OnObjectDestroyed(GameObject&) {}
    virtual void OnComponentDestroyed(Component&) {}
    // Lower runs earlier in each hook.
    virtual SystemOrder Order() const { return SystemOrder::Default; }
};

struct EngineConfig {
    float fixedDeltaTime = 0.02f;
    uint32_t seed = 0; // 0: leave the shared random source as it is
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current() {
        VORLIX_ASSERT(s_current && "an engine must exist before scene objects are used");
        return *s_current;
    }
    static Engine* CurrentOrNull() { return s_current; }

    // One frame; `realDelta` is the wall-clock (or host-fixed) time since the last frame.
    void Tick(float realDelta);
    int frameCount() const { return m_clock.frameCount; }
    Clock& clock() { return m_clock; }

    SceneManager& scenes() { return m_scenes; }
    InputState& input() { return m_input; }
    void SetInputSource(InputSource* source) { m_inputSource = source; }
    InputSource* inputSource() const { return m_inputSource; }

    template <class T> T* AddSystem(std::unique_ptr<T> system) {
        T* raw = system.get();
        AddSystemImpl(std::move(system));
        return raw;
    }
    template <class T> T* GetSystem() const {
        for (auto& s : m_systems)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    GameObject* CreateObject(std::string name, Transform* parent);
    void Destroy(GameObject* go);
    void Destroy(Component* c);
    void Destroy(GameObject* go, float delay);
    void DestroyImmediate(GameObject* go);
    void DestroyImmediate(Component* c);
    void DontDestroyOnLoad(GameObject* go);

    // Objects of loaded scenes (and persistent ones), never prefab prototypes.
    template <class T> T* FindObjectOfType(bool includeInactive = false) const;
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    GameObject* Find(std::string_view name) const; // active objects only
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    size_t objectCount() const { return m_objects.size(); }

    void SendApplicationPause(bool paused);
    void SendApplicationQuit();

    bool quitting() const { return m_quitting; }

    // State the game keeps for this engine's whole life, one T per engine (the menus' hooks, the values
    // carried from one run to the next): made on first use, destroyed after every object when the engine
    // ends. A fresh engine starts from fresh state and two engines never share it.
    template <class T> T& State() { return m_state.Get<T>(); }

    static constexpr int PERSISTENT_SCENE = -1; // "DontDestroyOnLoad"
    static constexpr int PROTOTYPE_SCENE = -2;  // hidden home of prefab prototypes

private:
    // The engine's own classes reach these; game code goes through Component and GameObject.
    friend class SceneManager;
    friend class GameObject;
    friend class Component;
    friend class Transform;
    friend void ScheduleWait(WaitKind kind, std::coroutine_handle<> h, RoutineRecord* record, float seconds,
                             std::function<bool()> pred);

    // Routine scheduler, used by Component and the wait awaitables.
    RoutineHandle StartRoutine(Component& owner, Routine routine, bool isInvoke);
    void StopRoutines(Component& owner, bool invokesToo, bool onlyInvokes);
    bool HasInvokes(const Component& owner) const;
    void ScheduleWait(WaitKind kind, std::coroutine_handle<> h, RoutineRecord* record, float seconds,
                      std::function<bool()> pred);

    // Lifecycle, used by GameObject, Transform and SceneManager.
    void RegisterComponent(Component& c);
    void OnActivated(GameObject& go, bool nowActive);
    void SetComponentEnabled(Component& c, bool on);
    void DestroyAllInScene(int sceneHandle);

    void AddSystemImpl(std::unique_ptr<EngineSystem> s);
    void MergeNewComponents();
    void RunStarts();
    void QueueStart(Component* c);
    void QueueStartIfDue(Component& c);
    static bool RunsBefore(const Component* a, const Component* b);
    template <class F> void ForEach(std::vector<Component*>& list, F&& f);
    void CompactLists();
    void SweepRoutines();
    void RunDeferredDestroys();
    void AwakeAndEnable(GameObject& go);
    void DisableTree(GameObject& go);
    void DestroyComponentNow(Component& c);
    void DestroyObjectNow(GameObject& go);
    void FixedPhase();

    std::vector<std::unique_ptr<GameObject>> m_objects;
    std::vector<std::unique_ptr<GameObject>> m_graveyard; // destroyed this frame, freed at its end
    std::vector<std::unique_ptr<Component>> m_componentGraveyard;
    std::vector<std::unique_ptr<EngineSystem>> m_systems;
    // The systems of the current frame pass: one may add another while it runs (a service's first
    // posted result), which must not move the list being walked. Reused, so no allocation per frame.
    std::vector<EngineSystem*> m_systemPass;
    template <class F> void ForEachSystem(F&& f) {
        m_systemPass.clear();
        for (auto& s : m_systems)
            m_systemPass.push_back(s.get());
        for (EngineSystem* s : m_systemPass)
            f(*s);
    }
    std::vector<Component*> m_updaters, m_fixedUpdaters, m_lateUpdaters, m_newComponents, m_startQueue,
        m_startScratch;
    std::vector<GameObject*> m_pendingDestroy;
    std::vector<Component*> m_pendingComponentDestroy;
    struct TimedDestroy {
        Ref<GameObject> target;
        float at;
    };
    std::vector<TimedDestroy> m_timedDestroys;

    struct Routines;
    std::unique_ptr<Routines> m_routines;

    SceneManager m_scenes;
    InputState m_input;
    InputSource* m_inputSource = nullptr;
    uint64_t m_nextSeq = 1;
    double m_fixedAccumulator = 0;
    bool m_listsDirty = false;
    bool m_quitting = false;
    // Locks while a list is walked and hooks run: the update lists are merged and compacted only
    // between walks, and no object leaves the object list while messages go through it.
    int m_walkingComponents = 0;
    bool m_walkingObjects = false;
    Clock m_clock;
    StateStore m_state;
    Engine* m_previous = nullptr;
    static Engine* s_current; // the innermost engine alive; the one before it comes back when it ends
};

template <class T> T* Engine::FindObjectOfType(bool includeInactive) const {
    for (auto& go : m_objects) {
        if (go->m_destroyed || go->m_scene == PROTOTYPE_SCENE) continue;
        if (!includeInactive && !go->activeInHierarchy()) continue;
        if (auto* t = go->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T> std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (auto& go : m_objects) {
        if (go->m_destroyed || go->m_scene == PROTOTYPE_SCENE) continue;
        if (!includeInactive && !go->activeInHierarchy()) continue;
        for (auto& c : go->components())
            if (!c->m_destroyed)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
}

// The current engine's clock.
inline Clock& Time() {
    return Engine::Current().clock();
}

// Unity-style free functions on the current engine.
inline void Destroy(GameObject* go) {
    Engine::Current().Destroy(go);
}
inline void Destroy(GameObject* go, float delay) {
    Engine::Current().Destroy(go, delay);
}
inline void Destroy(Component* c) {
    Engine::Current().Destroy(c);
}
inline void DestroyImmediate(GameObject* go) {
    Engine::Current().DestroyImmediate(go);
}
inline void DestroyImmediate(Component* c) {
    Engine::Current().DestroyImmediate(c);
}
inline void DontDestroyOnLoad(GameObject* go) {
    Engine::Current().DontDestroyOnLoad(go);
}
template <class T> T* FindObjectOfType(bool includeInactive = false) {
    return Engine::Current().FindObjectOfType<T>(includeInactive);
}
template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return Engine::Current().FindObjectsOfType<T>(includeInactive);
}

} // namespace platform
