/*
 * Keeps a table of named scenes and opens them by three routes: queued until ApplyPending, stepped
 * by AdvanceAsync, or at once through LoadSceneNow. All of them end in DoLoad, which clears the
 * old scenes for a Single load and runs the new scene's build. During the build the new handle is
 * the build target, which Engine::CreateObject reads to place parentless objects.
 */
#include "platform/core/SceneManager.h"

#include <algorithm>

#include "platform/core/Assert.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace platform {

void SceneManager::RegisterScene(SceneDef def) {
    // Registering a name again replaces the earlier definition in its slot.
    auto it = std::find_if(m_defs.begin(), m_defs.end(), [&](auto& d) { return d.name == def.name; });
    if (it != m_defs.end())
        *it = std::move(def);
    else
        m_defs.push_back(std::move(def));
}

bool SceneManager::HasScene(std::string_view name) const { return FindDef(name) != nullptr; }

const SceneDef* SceneManager::FindDef(std::string_view name) const {
    for (auto& d : m_defs)
        if (d.name == name) return &d;
    return nullptr;
}

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    VORLIX_ASSERT(FindDef(name) && "scenes are loaded by registered names only");
    if (!FindDef(name)) {
        Log::Error(Str("Scene '", name, "' is not registered"));
        return;
    }
    // A replacing load supersedes earlier requests of the same frame.
    if (mode == LoadSceneMode::Single) m_pending.clear();
    m_pending.push_back({name, mode});
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    op->m_scene = name;
    op->m_mode = mode;
    VORLIX_ASSERT(FindDef(name) && "scenes are loaded by registered names only");
    if (!FindDef(name)) {
        Log::Error(Str("Scene '", name, "' is not registered"));
        op->m_done = true; // nothing to wait for; progress stays 0
        return op;
    }
    m_async.push_back(op);
    return op;
}

void SceneManager::LoadSceneNow(const std::string& name, LoadSceneMode mode) {
    const SceneDef* def = FindDef(name);
    VORLIX_ASSERT(def && "scenes are loaded by registered names only");
    if (!def) {
        Log::Error(Str("Scene '", name, "' is not registered"));
        return;
    }
    for (auto& step : def->loadSteps) step();
    DoLoad(name, mode);
}

void SceneManager::AdvanceAsync() {
    // The size is read each round, so an operation added by a load gets its first advance in this
    // same call.
    for (size_t i = 0; i < m_async.size(); ++i) {
        auto op = m_async[i]; // copy: a load may register further operations
        const SceneDef* def = FindDef(op->m_scene);
        size_t total = def->loadSteps.size();
        if (op->m_stepsDone < total) {
            def->loadSteps[op->m_stepsDone++]();
            // With four steps the first gives 0.225 and the last 0.9; the rest is kept for
            // activation. A scene without steps skips this and can load on its first advance.
            op->m_progress = 0.9f * static_cast<float>(op->m_stepsDone) / static_cast<float>(total);
            continue; // one step per frame
        }
        op->m_progress = 0.9f;
        // Stays at 0.9 and is tried again on every call until activation is allowed.
        if (!op->allowSceneActivation) continue;
        DoLoad(op->m_scene, op->m_mode);
        op->m_progress = 1.f;
        op->m_done = true;
    }
    m_async.erase(std::remove_if(m_async.begin(), m_async.end(), [](auto& o) { return o->m_done; }),
                  m_async.end());
}

void SceneManager::ApplyPending() {
    if (m_pending.empty()) return;
    // Moved out first, so loads requested by a build or by sceneLoaded wait for the next call.
    auto pending = std::move(m_pending);
    m_pending.clear();
    for (auto& p : pending) {
        if (const SceneDef* def = FindDef(p.name))
            for (auto& step : def->loadSteps) step();
        DoLoad(p.name, p.mode);
    }
}

void SceneManager::DoLoad(const std::string& name, LoadSceneMode mode) {
    const SceneDef* def = FindDef(name);
    if (!def) return;
    if (mode == LoadSceneMode::Single) {
        // Destruction is immediate, so the old objects are gone before the build starts.
        // Persistent objects carry another scene value and stay.
        for (auto& s : m_open) m_engine.DestroyAllInScene(s.handle);
        m_engine.DestroyAllInScene(0); // objects made before any scene was loaded
        m_open.clear();
    }
    Scene scene{m_nextHandle++, name};
    m_open.push_back(scene);
    // An additive load leaves the active scene alone unless there is none yet.
    if (mode == LoadSceneMode::Single || !m_active.IsValid()) m_active = scene;
    // Saved and restored so that a LoadSceneNow inside a build does not redirect the rest of the
    // outer build.
    int previousTarget = m_buildTarget;
    m_buildTarget = scene.handle;
    def->build();
    m_buildTarget = previousTarget;
    Log::Info(Str("Scene '", name, "' loaded"));
    if (sceneLoaded) sceneLoaded(scene);
}

} // namespace platform
