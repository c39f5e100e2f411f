#include "platform/core/Engine.h"

#include <algorithm>

#include "platform/core/Assert.h"
#include "platform/core/Log.h"
#include "platform/math/Random.h"

namespace platform {

namespace {
Engine* g_current = nullptr;
} // namespace

struct Wait {
    std::coroutine_handle<> handle;
    RoutineRecord* record;
    float wakeAt;  // Seconds / SecondsRealtime
    int frame;     // frame it was registered in: frame waits never resume in that same frame
    std::function<bool()> pred;
};

struct Engine::Routines {
    std::vector<std::shared_ptr<RoutineRecord>> records;
    std::vector<Wait> nextFrame, seconds, realtime, endOfFrame, fixedStep, until;
    std::vector<Wait> scratch;
    unsigned nextId = 1;

    std::vector<Wait>& ListFor(WaitKind k) {
        switch (k) {
        case WaitKind::NextFrame: return nextFrame;
        case WaitKind::Seconds: return seconds;
        case WaitKind::SecondsRealtime: return realtime;
        case WaitKind::EndOfFrame: return endOfFrame;
        case WaitKind::FixedStep: return fixedStep;
        case WaitKind::Until: return until;
        }
        return nextFrame;
    }

    // Resumes the due waits of one list; waits registered while resuming go to the fresh list.
    template <class Due>
    void Resume(std::vector<Wait>& list, Due due) {
        if (list.empty()) return;
        scratch.clear();
        scratch.swap(list);
        for (size_t i = 0; i < scratch.size(); ++i) {
            Wait& w = scratch[i];
            if (!w.record->alive) continue;
            if (due(w))
                w.handle.resume();
            else
                list.push_back(std::move(w));
        }
        scratch.clear();
    }
};

void ScheduleWait(WaitKind kind, std::coroutine_handle<> h, RoutineRecord* record, float seconds,
                  std::function<bool()> pred) {
    Engine::Current().ScheduleWait(kind, h, record, seconds, std::move(pred));
}

Engine::Engine(EngineConfig config) : m_routines(std::make_unique<Routines>()), m_scenes(*this) {
    m_previous = g_current;
    g_current = this;
    Time::Reset();
    Time::fixedDeltaTime = config.fixedDeltaTime;
    if (config.seed) Random::InitState(config.seed);
    m_objects.reserve(1024);
    m_routines->records.reserve(64);
}

Engine::~Engine() {
    m_quitting = true;
    // Destroy roots; children go with them.
    while (!m_objects.empty()) {
        GameObject* root = nullptr;
        for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it)
            if (!(*it)->transform().parent()) {
                root = it->get();
                break;
            }
        if (!root) root = m_objects.back().get();
        DestroyObjectNow(*root);
    }
    SweepRoutines();
    m_graveyard.clear();
    m_componentGraveyard.clear();
    m_systems.clear();
    g_current = m_previous;
}

Engine& Engine::Current() {
    VORLIX_ASSERT(g_current && "an engine must exist before scene objects are used");
    return *g_current;
}
Engine* Engine::CurrentOrNull() { return g_current; }

void Engine::AddSystemImpl(std::unique_ptr<EngineSystem> s) {
    m_systems.push_back(std::move(s));
    std::stable_sort(m_systems.begin(), m_systems.end(),
                     [](auto& a, auto& b) { return a->Order() < b->Order(); });
}

// ---- frame loop -------------------------------------------------------------------------------------
//
// One frame, host included (SdlHost::Step; the headless host only calls Tick):
//   0. host: poll window, pointer and pad events into its input source
//   1. Time advances, then the input source is sampled into Input
//   2. Starts due; fixed steps while the accumulator holds fixedDeltaTime:
//      FixedUpdate -> systems' FixedStep (physics, contact messages) -> routines waiting for a fixed step
//   3. systems' PreUpdate (EventSystem: pointer events to the UI)
//   4. Starts due (components added in 2-3), Update
//   5. routines waiting for the next frame, for seconds (scaled, real) or a condition
//   6. LateUpdate
//   7. systems' Render (the Renderer last: the 3D pass, then the UI draw lists, then overlays)
//   8. end-of-frame routines, systems' EndFrame, deferred destroys, scene loads, list clean-up
//   9. host: the before-present hook (screenshots), swap buffers, frame pacing
// Systems run in SystemOrder within each hook: Layout, UiEvents, Default, Render.

void Engine::Tick(float realDelta) {
    // 1. Time advances, then input is sampled
    Time::unscaledDeltaTime = std::min(std::max(realDelta, 0.f), Time::maximumDeltaTime);
    Time::deltaTime = Time::unscaledDeltaTime * Time::timeScale;
    Time::time += Time::deltaTime;
    Time::unscaledTime += Time::unscaledDeltaTime;
    Time::realtimeSinceStartup += std::max(realDelta, 0.f);
    ++Time::frameCount;
    if (m_inputSource) m_inputSource->Sample(m_input);

    // 2. fixed steps: FixedUpdate -> physics step -> messages
    MergeNewComponents();
    RunStarts();
    FixedPhase();

    // 3. the UI event system sees the pointer before gameplay does
    ForEachSystem([](EngineSystem& s) { s.PreUpdate(); });

    // 4. Start for new components, then Update
    MergeNewComponents();
    RunStarts();
    ForEach(m_updaters, [](Component* c) { c->Update(); });

    // 5. routines waiting for the next frame, for seconds or for a condition
    const int frame = Time::frameCount;
    auto& r = *m_routines;
    r.Resume(r.nextFrame, [frame](const Wait& w) { return w.frame < frame; });
    // A little slack so a deadline reached by summing frame times is not missed by float rounding.
    constexpr float slack = 1e-5f;
    r.Resume(r.seconds, [frame](const Wait& w) { return w.frame < frame && Time::time + slack >= w.wakeAt; });
    r.Resume(r.realtime,
             [frame](const Wait& w) { return w.frame < frame && Time::unscaledTime + slack >= w.wakeAt; });
    r.Resume(r.until, [frame](const Wait& w) { return w.frame < frame && w.pred(); });

    // 6. LateUpdate
    MergeNewComponents();
    ForEach(m_lateUpdaters, [](Component* c) { c->LateUpdate(); });

    // 7. render
    ForEachSystem([](EngineSystem& s) { s.Render(); });

    // 8. end of frame: routines, deferred destroys, scene loads
    r.Resume(r.endOfFrame, [](const Wait&) { return true; });
    ForEachSystem([](EngineSystem& s) { s.EndFrame(); });
    RunDeferredDestroys();
    m_scenes.AdvanceAsync();
    m_scenes.ApplyPending();
    CompactLists();
    SweepRoutines();
    m_graveyard.clear();
    m_componentGraveyard.clear();
}

void Engine::FixedPhase() {
    m_fixedAccumulator += Time::deltaTime;
    const double step = Time::fixedDeltaTime;
    if (step <= 0) return;
    const float frameDelta = Time::deltaTime;
    while (m_fixedAccumulator >= step) {
        m_fixedAccumulator -= step;
        Time::fixedTime += Time::fixedDeltaTime;
        Time::inFixedTimeStep = true;
        Time::deltaTime = Time::fixedDeltaTime;
        ForEach(m_fixedUpdaters, [](Component* c) { c->FixedUpdate(); });
        ForEachSystem([](EngineSystem& s) { s.FixedStep(Time::fixedDeltaTime); });
        m_routines->Resume(m_routines->fixedStep, [](const Wait&) { return true; });
        MergeNewComponents();
        Time::inFixedTimeStep = false;
        Time::deltaTime = frameDelta;
    }
}

template <class F>
void Engine::ForEach(std::vector<Component*>& list, F&& f) {
    // Index loop: hooks may add components (they land in m_newComponents, not in this list).
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (c->m_destroyed || !c->m_started || !c->m_enabled || !c->m_gameObject->m_activeInHierarchy) continue;
        f(c);
    }
}

void Engine::RegisterComponent(Component& c) {
    c.m_seq = m_nextSeq++;
    m_newComponents.push_back(&c);
    QueueStart(&c);
    GameObject& go = c.gameObject();
    if (go.activeInHierarchy()) {
        c.m_awoken = true;
        c.Awake();
        if (c.m_enabled && !c.m_destroyed && !c.m_onEnableCalled && go.activeInHierarchy()) {
            c.m_onEnableCalled = true;
            c.OnEnable();
        }
    }
}

void Engine::MergeNewComponents() {
    if (m_newComponents.empty()) return;
    auto insert = [](std::vector<Component*>& list, Component* c) {
        list.insert(std::upper_bound(list.begin(), list.end(), c, RunsBefore), c);
    };
    for (Component* c : m_newComponents) {
        if (c->m_destroyed) continue;
        if (c->m_hooks & detail::HOOK_UPDATE) insert(m_updaters, c);
        if (c->m_hooks & detail::HOOK_FIXED) insert(m_fixedUpdaters, c);
        if (c->m_hooks & detail::HOOK_LATE) insert(m_lateUpdaters, c);
    }
    m_newComponents.clear();
}

bool Engine::RunsBefore(const Component* a, const Component* b) {
    return a->m_order != b->m_order ? a->m_order < b->m_order : a->m_seq < b->m_seq;
}

void Engine::QueueStart(Component* c) {
    m_startQueue.insert(std::upper_bound(m_startQueue.begin(), m_startQueue.end(), c, RunsBefore), c);
}

void Engine::RunStarts() {
    if (m_startQueue.empty()) return;
    m_startScratch.clear();
    m_startScratch.swap(m_startQueue); // kept in run order, so no sorting (and no allocation) here
    for (size_t i = 0; i < m_startScratch.size(); ++i) {
        Component* c = m_startScratch[i];
        if (c->m_destroyed) continue;
        if (c->m_awoken && c->isActiveAndEnabled()) {
            c->m_started = true;
            c->Start();
        } else {
            QueueStart(c); // waits until it is active and enabled
        }
    }
    m_startScratch.clear();
}

void Engine::CompactLists() {
    if (!m_listsDirty) return;
    auto dead = [](Component* c) { return c->m_destroyed; };
    for (auto* list : {&m_updaters, &m_fixedUpdaters, &m_lateUpdaters, &m_startQueue, &m_newComponents})
        list->erase(std::remove_if(list->begin(), list->end(), dead), list->end());
    m_listsDirty = false;
}

// ---- activation -------------------------------------------------------------------------------------

void Engine::AwakeAndEnable(GameObject& go) {
    go.m_activeInHierarchy = true;
    for (size_t i = 0; i < go.m_components.size(); ++i) {
        Component* c = go.m_components[i].get();
        if (c->m_destroyed || c == go.m_transform) continue;
        if (!c->m_awoken) {
            c->m_awoken = true;
            c->Awake();
        }
        if (c->m_enabled && !c->m_destroyed && !c->m_onEnableCalled && go.m_activeInHierarchy) {
            c->m_onEnableCalled = true;
            c->OnEnable();
        }
    }
    auto& kids = go.transform().m_children;
    for (size_t i = 0; i < kids.size(); ++i) {
        // A hook may have deactivated this object (a menu page hides itself in Awake): stop there.
        if (!go.m_activeInHierarchy) return;
        GameObject& child = kids[i]->gameObject();
        if (child.m_activeSelf && !child.m_activeInHierarchy && !child.m_destroyed) AwakeAndEnable(child);
    }
}

void Engine::DisableTree(GameObject& go) {
    go.m_activeInHierarchy = false;
    for (size_t i = 0; i < go.m_components.size(); ++i) {
        Component* c = go.m_components[i].get();
        if (c->m_onEnableCalled) {
            c->m_onEnableCalled = false;
            c->OnDisable();
        }
        StopRoutines(*c, false, false);
    }
    auto& kids = go.transform().m_children;
    for (size_t i = 0; i < kids.size(); ++i) {
        GameObject& child = kids[i]->gameObject();
        if (child.m_activeInHierarchy) DisableTree(child);
    }
}

void Engine::OnActivated(GameObject& go, bool nowActive) {
    if (nowActive)
        AwakeAndEnable(go);
    else
        DisableTree(go);
}

void Engine::SetComponentEnabled(Component& c, bool on) {
    c.m_enabled = on;
    if (!c.m_gameObject->activeInHierarchy() || c.m_destroyed) return;
    if (on && !c.m_onEnableCalled) {
        if (!c.m_awoken) {
            c.m_awoken = true;
            c.Awake();
        }
        c.m_onEnableCalled = true;
        c.OnEnable();
    } else if (!on && c.m_onEnableCalled) {
        c.m_onEnableCalled = false;
        c.OnDisable();
        StopRoutines(c, false, false);
    }
}

// ---- creation and destruction -----------------------------------------------------------------------

GameObject* Engine::CreateObject(std::string name, Transform* parent) {
    int scene = parent ? parent->gameObject().m_scene : m_scenes.buildTarget();
    auto go = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name), scene));
    GameObject* raw = go.get();
    raw->m_index = m_objects.size();
    m_objects.push_back(std::move(go));
    if (parent) {
        raw->m_transform->m_parent = parent;
        parent->m_children.push_back(raw->m_transform);
        raw->m_activeInHierarchy = parent->gameObject().activeInHierarchy();
    }
    return raw;
}

void Engine::Destroy(GameObject* go) {
    if (!go || go->m_destroyed) return;
    m_pendingDestroy.push_back(go);
}

void Engine::Destroy(GameObject* go, float delay) {
    if (delay <= 0) return Destroy(go);
    m_timedDestroys.push_back({Ref<GameObject>(go), Time::time + delay});
}

void Engine::Destroy(Component* c) {
    if (!c || c->m_destroyed) return;
    if (auto* t = dynamic_cast<Transform*>(c)) return Destroy(&t->gameObject());
    m_pendingComponentDestroy.push_back(c);
}

void Engine::DestroyImmediate(GameObject* go) {
    if (go) DestroyObjectNow(*go);
}

void Engine::DestroyImmediate(Component* c) {
    if (!c) return;
    if (auto* t = dynamic_cast<Transform*>(c)) return DestroyObjectNow(t->gameObject());
    DestroyComponentNow(*c);
}

void Engine::RunDeferredDestroys() {
    for (size_t i = 0; i < m_timedDestroys.size();) {
        if (!m_timedDestroys[i].target) {
            m_timedDestroys.erase(m_timedDestroys.begin() + static_cast<long>(i));
        } else if (Time::time >= m_timedDestroys[i].at) {
            m_pendingDestroy.push_back(m_timedDestroys[i].target.get());
            m_timedDestroys.erase(m_timedDestroys.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    // Destroy hooks may ask for more destroys: loop until settled.
    while (!m_pendingDestroy.empty() || !m_pendingComponentDestroy.empty()) {
        auto comps = std::move(m_pendingComponentDestroy);
        m_pendingComponentDestroy.clear();
        for (Component* c : comps)
            if (c->IsAlive() && !c->m_destroyed) DestroyComponentNow(*c);
        auto objs = std::move(m_pendingDestroy);
        m_pendingDestroy.clear();
        std::vector<Ref<GameObject>> refs(objs.begin(), objs.end());
        for (auto& r : refs)
            if (r) DestroyObjectNow(*r);
    }
}

void Engine::DestroyComponentNow(Component& c) {
    if (c.m_destroyed) return;
    if (c.m_onEnableCalled) {
        c.m_onEnableCalled = false;
        c.OnDisable();
    }
    if (c.m_awoken) c.OnDestroy();
    StopRoutines(c, true, false);
    c.m_destroyed = true;
    m_listsDirty = true;
    for (auto& s : m_systems) s->OnComponentDestroyed(c);
    c.MarkDestroyed();
    auto& comps = c.m_gameObject->m_components;
    for (auto it = comps.begin(); it != comps.end(); ++it)
        if (it->get() == &c) {
            m_componentGraveyard.push_back(std::move(*it));
            comps.erase(it);
            break;
        }
}

void Engine::DestroyObjectNow(GameObject& go) {
    if (go.m_destroyed) return;
    go.m_destroyed = true;
    for (size_t i = 0; i < go.m_components.size(); ++i) {
        Component* c = go.m_components[i].get();
        if (c->m_onEnableCalled) {
            c->m_onEnableCalled = false;
            c->OnDisable();
        }
        if (c->m_awoken && c != go.m_transform) c->OnDestroy();
        StopRoutines(*c, true, false);
    }
    // Children go with their parent (copy: each removes itself from the list).
    std::vector<Transform*> kids = go.transform().m_children;
    for (Transform* k : kids) DestroyObjectNow(k->gameObject());
    go.transform().SetParent(nullptr, false);
    for (auto& s : m_systems) s->OnObjectDestroyed(go);
    for (auto& c : go.m_components) {
        c->m_destroyed = true;
        for (auto& s : m_systems) s->OnComponentDestroyed(*c);
        c->MarkDestroyed();
    }
    go.MarkDestroyed();
    m_listsDirty = true;
    // Swap-remove from the object list; memory is freed at the end of the frame.
    size_t idx = go.m_index;
    std::unique_ptr<GameObject> owned = std::move(m_objects[idx]);
    if (idx + 1 != m_objects.size()) {
        m_objects[idx] = std::move(m_objects.back());
        m_objects[idx]->m_index = idx;
    }
    m_objects.pop_back();
    m_graveyard.push_back(std::move(owned));
}

void Engine::DontDestroyOnLoad(GameObject* go) {
    if (!go || go->m_destroyed) return;
    GameObject& root = go->transform().root()->gameObject();
    auto mark = [](auto& self, GameObject& g) -> void {
        g.m_scene = PERSISTENT_SCENE;
        for (Transform* k : g.transform().m_children) self(self, k->gameObject());
    };
    mark(mark, root);
}

void Engine::DestroyAllInScene(int sceneHandle) {
    std::vector<Ref<GameObject>> roots;
    for (auto& go : m_objects)
        if (go->m_scene == sceneHandle && !go->transform().parent()) roots.emplace_back(go.get());
    for (auto& r : roots)
        if (r) DestroyObjectNow(*r);
}

GameObject* Engine::Find(std::string_view name) const {
    for (auto& go : m_objects)
        if (go->m_scene != PROTOTYPE_SCENE && go->activeInHierarchy() && go->name() == name) return go.get();
    return nullptr;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& go : m_objects)
        if (go->m_scene != PROTOTYPE_SCENE && go->activeInHierarchy() && go->tag() == tag) out.push_back(go.get());
    return out;
}

void Engine::SendApplicationPause(bool paused) {
    for (size_t i = 0; i < m_objects.size(); ++i) {
        GameObject* go = m_objects[i].get();
        if (go->m_scene == PROTOTYPE_SCENE || !go->activeInHierarchy()) continue;
        for (size_t j = 0; j < go->m_components.size(); ++j)
            if (go->m_components[j]->isActiveAndEnabled()) go->m_components[j]->OnApplicationPause(paused);
    }
}

void Engine::SendApplicationQuit() {
    m_quitting = true;
    for (size_t i = 0; i < m_objects.size(); ++i) {
        GameObject* go = m_objects[i].get();
        if (go->m_scene == PROTOTYPE_SCENE || !go->activeInHierarchy()) continue;
        for (size_t j = 0; j < go->m_components.size(); ++j)
            if (go->m_components[j]->isActiveAndEnabled()) go->m_components[j]->OnApplicationQuit();
    }
}

// ---- routines ---------------------------------------------------------------------------------------

RoutineHandle Engine::StartRoutine(Component& owner, Routine routine, bool isInvoke) {
    if (!routine.valid()) return {};
    if (!owner.isActiveAndEnabled()) {
        Log::Warning(Str("Routine not started: '", owner.name(), "' is inactive or disabled"));
        return {};
    }
    auto rec = std::make_shared<RoutineRecord>();
    rec->owner = &owner;
    rec->isInvoke = isInvoke;
    rec->id = m_routines->nextId++;
    auto h = routine.Release();
    h.promise().record = rec.get();
    rec->top = h;
    m_routines->records.push_back(rec);
    h.resume(); // runs synchronously up to its first wait
    return RoutineHandle{rec};
}

void Engine::StopRoutines(Component& owner, bool invokesToo, bool onlyInvokes) {
    for (auto& r : m_routines->records) {
        if (r->owner != &owner || !r->alive) continue;
        if (r->isInvoke ? !invokesToo : onlyInvokes) continue;
        r->alive = false;
    }
}

bool Engine::HasInvokes(const Component& owner) const {
    for (auto& r : m_routines->records)
        if (r->owner == &owner && r->isInvoke && r->alive && !r->done) return true;
    return false;
}

void Engine::ScheduleWait(WaitKind kind, std::coroutine_handle<> h, RoutineRecord* record, float seconds,
                          std::function<bool()> pred) {
    float wake = kind == WaitKind::SecondsRealtime ? Time::unscaledTime + seconds : Time::time + seconds;
    m_routines->ListFor(kind).push_back(Wait{h, record, wake, Time::frameCount, std::move(pred)});
}

void Engine::SweepRoutines() {
    auto& r = *m_routines;
    bool killed = false;
    for (auto& rec : r.records)
        if (!rec->alive && !rec->done) killed = true;
    if (killed) {
        auto dead = [](const Wait& w) { return !w.record->alive; };
        for (auto* l : {&r.nextFrame, &r.seconds, &r.realtime, &r.endOfFrame, &r.fixedStep, &r.until})
            l->erase(std::remove_if(l->begin(), l->end(), dead), l->end());
    }
    auto finished = [](const std::shared_ptr<RoutineRecord>& rec) {
        if (rec->alive && !rec->done) return false;
        rec->alive = false;
        if (rec->top) rec->top.destroy();
        rec->top = {};
        return true;
    };
    r.records.erase(std::remove_if(r.records.begin(), r.records.end(), finished), r.records.end());
}

} // namespace platform
