// Creating, destroying and finding scene objects; application messages.
#include "platform/core/Engine_internal.h"

#include <algorithm>

#include "platform/core/Assert.h"
#include "platform/core/Log.h"

namespace platform {

// ---- creation and destruction -----------------------------------------------------------------------

GameObject* Engine::CreateObject(std::string name, Transform* parent) {
    // A child takes its parent's scene, so an object made later under a persistent parent is
    // persistent as well. Without a parent it goes to the scene now being built.
    int scene = parent ? parent->gameObject().m_scene : m_scenes.buildTarget();
    // make_unique cannot reach the private constructor; Engine can, as a friend.
    auto go = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name), scene));
    GameObject* raw = go.get();
    // The size before the push is the slot the object is about to take. DestroyObjectNow relies on
    // m_index to remove it without a search.
    raw->m_index = m_objects.size();
    m_objects.push_back(std::move(go));
    if (parent) {
        raw->m_transform->m_parent = parent;
        parent->m_children.push_back(raw->m_transform);
        // Copies the parent's cached state: under an inactive parent the new object starts
        // inactive in the hierarchy although its own flag is on.
        raw->m_activeInHierarchy = parent->gameObject().activeInHierarchy();
    }
    return raw;
}

// Queues the object, which stays alive until RunDeferredDestroys. A second request before then
// adds a duplicate, which reads as an empty Ref when its turn comes.
void Engine::Destroy(GameObject* go) {
    if (!go || go->m_destroyed) return;
    m_pendingDestroy.push_back(go);
}

void Engine::Destroy(GameObject* go, float delay) {
    if (delay <= 0) return Destroy(go);
    // The deadline is on m_clock.time, not unscaledTime: at time 10 a delay of 2 falls due at 12.
    // The Ref lets the entry lapse if the object is destroyed sooner.
    m_timedDestroys.push_back({Ref<GameObject>(go), m_clock.time + delay});
}

void Engine::Destroy(Component* c) {
    if (!c || c->m_destroyed) return;
    // An object cannot exist without its transform, so destroying the transform means destroying
    // the whole object.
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
            // No step forward after an erase: the next entry has just slid into slot i.
            m_timedDestroys.erase(m_timedDestroys.begin() + static_cast<long>(i));
        } else if (m_clock.time >= m_timedDestroys[i].at) {
            m_pendingDestroy.push_back(m_timedDestroys[i].target.get());
            m_timedDestroys.erase(m_timedDestroys.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    // Destroy hooks may ask for more destroys: loop until settled.
    while (!m_pendingDestroy.empty() || !m_pendingComponentDestroy.empty()) {
        // The queue is moved out first because OnDisable and OnDestroy may push to it while this
        // batch is being walked.
        auto comps = std::move(m_pendingComponentDestroy);
        m_pendingComponentDestroy.clear();
        // A component queued twice is still readable here: its memory waits in
        // m_componentGraveyard, and IsAlive is false by then.
        for (Component* c : comps)
            if (c->IsAlive() && !c->m_destroyed) DestroyComponentNow(*c);
        auto objs = std::move(m_pendingDestroy);
        m_pendingDestroy.clear();
        // Destroying one object takes its children along, and they may be queued too. As Refs,
        // those later entries read as empty and are skipped.
        std::vector<Ref<GameObject>> refs(objs.begin(), objs.end());
        for (auto& r : refs)
            if (r) DestroyObjectNow(*r);
    }
}

// Runs the hooks, tells the systems, then moves the component out of its object into the
// graveyard. Memory is kept because the call may come from one of the component's own methods or
// routines.
void Engine::DestroyComponentNow(Component& c) {
    if (c.m_destroyed) return;
    VORLIX_ASSERT(!m_walkingObjects && "objects are destroyed later, not while application messages go out");
    if (c.m_onEnableCalled) {
        // Cleared before the call so that a nested disable or destroy does not send OnDisable
        // again.
        c.m_onEnableCalled = false;
        c.OnDisable();
    }
    if (c.m_awoken) c.OnDestroy();
    // Stops invokes and ordinary routines alike. They are only marked dead here; SweepRoutines
    // frees the frames later, so a routine may destroy its own owner.
    StopRoutines(c, true, false);
    c.m_destroyed = true;
    m_listsDirty = true;
    for (auto& s : m_systems)
        s->OnComponentDestroyed(c);
    // Refs to the component turn empty from here on; the hooks and systems above could still reach
    // it through them.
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
    VORLIX_ASSERT(!m_walkingObjects && "objects are destroyed later, not while application messages go out");
    // Set before any hook runs, so a hook that destroys or deactivates this same object gets an
    // early return.
    go.m_destroyed = true;
    // Walked by index because a hook may attach a component and make the vector reallocate.
    for (size_t i = 0; i < go.m_components.size(); ++i) {
        Component* c = go.m_components[i].get();
        if (c->m_onEnableCalled) {
            c->m_onEnableCalled = false;
            c->OnDisable();
        }
        // The transform is marked awoken from construction, so it has to be left out by name.
        if (c->m_awoken && c != go.m_transform) c->OnDestroy();
        StopRoutines(*c, true, false);
    }
    // Children go with their parent (copy: each removes itself from the list).
    std::vector<Transform*> kids = go.transform().m_children;
    for (Transform* k : kids)
        DestroyObjectNow(k->gameObject());
    go.transform().SetParent(nullptr, false);
    for (auto& s : m_systems)
        s->OnObjectDestroyed(go);
    // Unlike in DestroyComponentNow, the components stay in the object's own list and leave memory
    // together with it.
    for (auto& c : go.m_components) {
        c->m_destroyed = true;
        for (auto& s : m_systems)
            s->OnComponentDestroyed(*c);
        c->MarkDestroyed();
    }
    go.MarkDestroyed();
    m_listsDirty = true;
    // Swap-remove from the object list; memory is freed at the end of the frame.
    size_t idx = go.m_index;
    // The slot is read after the hooks and children, since their destroys may have moved this
    // object. Removing slot 2 of 5 puts the object from slot 4 into slot 2 and sets its m_index to
    // 2.
    std::unique_ptr<GameObject> owned = std::move(m_objects[idx]);
    if (idx + 1 != m_objects.size()) {
        m_objects[idx] = std::move(m_objects.back());
        m_objects[idx]->m_index = idx;
    }
    m_objects.pop_back();
    m_graveyard.push_back(std::move(owned));
}

// Marks the whole tree from its root, even when called on a child, because DestroyAllInScene picks
// its victims by the root's scene.
void Engine::DontDestroyOnLoad(GameObject* go) {
    if (!go || go->m_destroyed) return;
    GameObject& root = go->transform().root()->gameObject();
    // A lambda cannot name itself, so it receives itself as a parameter to recurse.
    auto mark = [](auto& self, GameObject& g) -> void {
        g.m_scene = PERSISTENT_SCENE;
        for (Transform* k : g.transform().m_children)
            self(self, k->gameObject());
    };
    mark(mark, root);
}

void Engine::DestroyAllInScene(int sceneHandle) {
    // Collected first, because each destroy reorders m_objects. Refs cover a root that another
    // root's hook has already destroyed.
    std::vector<Ref<GameObject>> roots;
    for (auto& go : m_objects)
        if (go->m_scene == sceneHandle && !go->transform().parent()) roots.emplace_back(go.get());
    for (auto& r : roots)
        if (r) DestroyObjectNow(*r);
}

// Linear scan in list order. Swap-removal reorders the list, so among equal names the result need
// not be the oldest object.
GameObject* Engine::Find(std::string_view name) const {
    for (auto& go : m_objects)
        if (go->m_scene != PROTOTYPE_SCENE && go->activeInHierarchy() && go->name() == name) return go.get();
    return nullptr;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& go : m_objects)
        if (go->m_scene != PROTOTYPE_SCENE && go->activeInHierarchy() && go->tag() == tag)
            out.push_back(go.get());
    return out;
}

void Engine::SendApplicationPause(bool paused) {
    // While this is set, immediate destruction asserts; handlers use Destroy, which just queues.
    // That keeps m_objects and the component lists from shrinking during the walk.
    m_walkingObjects = true;
    // The size is read again each time round, so objects created by a handler are reached too.
    for (size_t i = 0; i < m_objects.size(); ++i) {
        GameObject* go = m_objects[i].get();
        if (go->m_scene == PROTOTYPE_SCENE || !go->activeInHierarchy()) continue;
        for (size_t j = 0; j < go->m_components.size(); ++j)
            if (go->m_components[j]->isActiveAndEnabled()) go->m_components[j]->OnApplicationPause(paused);
    }
    m_walkingObjects = false;
}

void Engine::SendApplicationQuit() {
    // Set before the messages go out, so it already holds while the handlers run.
    m_quitting = true;
    m_walkingObjects = true;
    for (size_t i = 0; i < m_objects.size(); ++i) {
        GameObject* go = m_objects[i].get();
        if (go->m_scene == PROTOTYPE_SCENE || !go->activeInHierarchy()) continue;
        for (size_t j = 0; j < go->m_components.size(); ++j)
            if (go->m_components[j]->isActiveAndEnabled()) go->m_components[j]->OnApplicationQuit();
    }
    m_walkingObjects = false;
}

} // namespace platform
