// The engine: its frame loop, the phase lists and the activation rules.
#include "platform/core/Engine_internal.h"

#include <algorithm>

#include "platform/core/Assert.h"
#include "platform/core/Log.h"
#include "platform/math/Random.h"

namespace platform {

Engine* Engine::s_current = nullptr;

Engine::Engine(EngineConfig config) : m_routines(std::make_unique<Routines>()), m_scenes(*this) {
    m_previous = s_current;
    s_current = this;
    m_clock.fixedDeltaTime = config.fixedDeltaTime;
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
    m_state.Clear();
    s_current = m_previous;
}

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
    m_clock.unscaledDeltaTime = std::min(std::max(realDelta, 0.f), m_clock.maximumDeltaTime);
    m_clock.deltaTime = m_clock.unscaledDeltaTime * m_clock.timeScale;
    m_clock.time += m_clock.deltaTime;
    m_clock.unscaledTime += m_clock.unscaledDeltaTime;
    m_clock.realtimeSinceStartup += std::max(realDelta, 0.f);
    ++m_clock.frameCount;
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
    const int frame = m_clock.frameCount;
    auto& r = *m_routines;
    r.Resume(r.nextFrame, [frame](const Wait& w) { return w.frame < frame; });
    // A little slack so a deadline reached by summing frame times is not missed by float rounding.
    constexpr float slack = 1e-5f;
    r.Resume(r.seconds,
             [this, frame](const Wait& w) { return w.frame < frame && m_clock.time + slack >= w.wakeAt; });
    r.Resume(r.realtime, [this, frame](const Wait& w) {
        return w.frame < frame && m_clock.unscaledTime + slack >= w.wakeAt;
    });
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
    m_fixedAccumulator += m_clock.deltaTime;
    const double step = m_clock.fixedDeltaTime;
    if (step <= 0) return;
    const float frameDelta = m_clock.deltaTime;
    while (m_fixedAccumulator >= step) {
        m_fixedAccumulator -= step;
        m_clock.fixedTime += m_clock.fixedDeltaTime;
        m_clock.inFixedTimeStep = true;
        m_clock.deltaTime = m_clock.fixedDeltaTime;
        ForEach(m_fixedUpdaters, [](Component* c) { c->FixedUpdate(); });
        ForEachSystem([this](EngineSystem& s) { s.FixedStep(m_clock.fixedDeltaTime); });
        m_routines->Resume(m_routines->fixedStep, [](const Wait&) { return true; });
        MergeNewComponents();
        m_clock.inFixedTimeStep = false;
        m_clock.deltaTime = frameDelta;
    }
}

template <class F> void Engine::ForEach(std::vector<Component*>& list, F&& f) {
    // Index loop: hooks may add components (they land in m_newComponents, not in this list).
    ++m_walkingComponents;
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (c->m_destroyed || !c->m_started || !c->m_enabled || !c->m_gameObject->m_activeInHierarchy)
            continue;
        f(c);
    }
    --m_walkingComponents;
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
            QueueStartIfDue(c);
        }
    }
}

void Engine::MergeNewComponents() {
    VORLIX_ASSERT(m_walkingComponents == 0 && "update lists change only between walks");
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
    c->m_startQueued = true;
    m_startQueue.insert(std::upper_bound(m_startQueue.begin(), m_startQueue.end(), c, RunsBefore), c);
}

// A component that could not start when its turn came leaves the queue and comes back only when it
// is enabled in an active object, so components waiting inactive cost nothing per frame.
void Engine::QueueStartIfDue(Component& c) {
    if (!c.m_started && !c.m_startQueued && !c.m_destroyed) QueueStart(&c);
}

void Engine::RunStarts() {
    if (m_startQueue.empty()) return;
    m_startScratch.clear();
    m_startScratch.swap(m_startQueue); // kept in run order, so no sorting (and no allocation) here
    for (size_t i = 0; i < m_startScratch.size(); ++i) {
        Component* c = m_startScratch[i];
        if (c->m_destroyed) continue;
        c->m_startQueued = false;
        if (c->m_awoken && c->isActiveAndEnabled()) {
            c->m_started = true;
            c->Start();
        }
    }
    m_startScratch.clear();
}

void Engine::CompactLists() {
    VORLIX_ASSERT(m_walkingComponents == 0 && "update lists change only between walks");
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
            QueueStartIfDue(*c);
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
        QueueStartIfDue(c);
    } else if (!on && c.m_onEnableCalled) {
        c.m_onEnableCalled = false;
        c.OnDisable();
        StopRoutines(c, false, false);
    }
}

} // namespace platform
