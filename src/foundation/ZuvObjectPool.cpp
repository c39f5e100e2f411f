/*
 * Fills a list with inactive copies of a template, hands them out and takes them back or destroys
 * them. In auto-return mode a copy stays listed and its active flag tells whether it is in use; in
 * taking mode the list holds just the copies that are free. Every path that adds copies goes
 * through MakeCopy, and Get, Return and ResetPool drop destroyed entries before they use the list.
 */
#include "foundation/ZuvObjectPool.h"

#include <algorithm>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace Zuv {

using platform::GameObject;
using platform::Ref;

// Adopts the existing children as the pool's copies; clearing first keeps them from being listed
// twice.
void ZuvObjectPool::Awake() {
    m_list.clear();
    for (platform::Transform* child : transform().children())
        m_list.emplace_back(&child->gameObject());
}

GameObject* ZuvObjectPool::MakeCopy() {
    if (!m_template.valid()) {
        platform::Log::Error(
            platform::Str("[ZuvObjectPool] ", gameObject().name(), " has no template to copy"));
        return nullptr;
    }
    GameObject* copy = platform::Instantiate(m_template, &transform());
    if (!copy) return nullptr;
    // Switched off before it is listed, because an active copy would count as in use in
    // auto-return mode.
    copy->SetActive(false);
    m_list.emplace_back(copy);
    return copy;
}

void ZuvObjectPool::PruneDestroyed() {
    // Copies destroyed by someone else read as empty; they are no longer in the pool.
    m_list.erase(std::remove_if(m_list.begin(), m_list.end(), [](const Ref<GameObject>& r) { return !r; }),
                 m_list.end());
}

void ZuvObjectPool::DetachAndDestroy(GameObject& go, bool immediate) {
    // Detaching lowers the parent's child count at once, which the loop in SetUpPool(bool) needs
    // in order to finish.
    go.transform().SetParent(nullptr, false);
    if (immediate)
        platform::DestroyImmediate(&go);
    else
        platform::Destroy(&go);
}

// In auto-return mode the caller must switch the copy on: until then the next call returns the
// same one.
GameObject* ZuvObjectPool::Get() {
    PruneDestroyed();
    if (m_autoReturn) {
        auto firstFree = [&]() -> GameObject* {
            for (auto& r : m_list)
                if (!r->activeSelf()) return r.get();
            return nullptr;
        };
        if (GameObject* free = firstFree()) return free;
        // A visual pool does not grow while it has copies: with all of them active, the first is
        // handed out again although it is in use.
        if (m_visual && !m_list.empty()) return m_list.front().get();
        // Grows by at least one copy, even with a step of 0.
        CreateMore(std::max(1, m_step), true);
        return firstFree();
    }
    // Growing raises the capacity too, so the extra copies fit when they return: capacity 2 with
    // step 5 becomes 7.
    if (m_list.empty() && m_step > 0) CreateMore(m_step, true);
    if (m_list.empty()) return nullptr;
    GameObject* taken = m_list.front().get();
    m_list.erase(m_list.begin());
    return taken;
}

void ZuvObjectPool::Return(GameObject* obj) {
    if (!obj || m_autoReturn) return;
    PruneDestroyed();
    // A copy handed back twice must not be listed twice (two users would share it).
    if (std::any_of(m_list.begin(), m_list.end(), [&](const Ref<GameObject>& r) { return r.get() == obj; }))
        return;
    if (static_cast<int32_t>(m_list.size()) < m_count) {
        obj->transform().SetParent(&transform(), false);
        obj->SetActive(false);
        m_list.emplace_back(obj);
    } else {
        DetachAndDestroy(*obj, false);
    }
}

void ZuvObjectPool::DisableAll() {
    for (auto& r : m_list)
        if (r) r->SetActive(false);
}

void ZuvObjectPool::CreateMore(int32_t count, bool bAdd) {
    if (count <= 0) return;
    if (bAdd) m_count += count;
    for (int32_t i = 0; i < count; ++i)
        MakeCopy();
}

// Counts listed copies, so those taken from a taking pool are left alone. With 5 listed and a
// count of 2, the first 3 go; with clear all 5 go and 2 new ones are made.
void ZuvObjectPool::ResetPool(int32_t count, bool clear) {
    m_count = count;
    PruneDestroyed();
    while (!m_list.empty() && (clear || static_cast<int32_t>(m_list.size()) > m_count)) {
        GameObject* old = m_list.front().get();
        m_list.erase(m_list.begin());
        DetachAndDestroy(*old, false);
    }
    while (static_cast<int32_t>(m_list.size()) < m_count)
        if (!MakeCopy()) break;
}

void ZuvObjectPool::SetUpPool(const platform::Prefab& tmpl, int32_t count) {
    m_template = tmpl;
    m_count = count;
    for (int32_t i = 0; i < count; ++i)
        MakeCopy();
}

void ZuvObjectPool::SetUpPool(bool editor) {
    if (editor) {
        // Works on a copy of the child list, since detaching changes the original during the walk.
        std::vector<platform::Transform*> kids = transform().children();
        for (platform::Transform* k : kids)
            DetachAndDestroy(k->gameObject(), true);
    }
    m_list.clear();
    for (platform::Transform* child : transform().children())
        m_list.emplace_back(&child->gameObject());
    // A negative capacity would never be reached: treat it as empty.
    const int target = std::max(0, m_count);
    // Compares children rather than list entries, so a taken copy that is still a child counts as
    // well.
    while (transform().childCount() != target) {
        if (transform().childCount() > target) {
            GameObject& first = transform().GetChild(0)->gameObject();
            std::erase_if(m_list, [&](const Ref<GameObject>& r) { return r.get() == &first; });
            DetachAndDestroy(first, editor);
        } else {
            GameObject* copy = MakeCopy();
            if (!copy) break;
            // MakeCopy has already listed the copy, so an empty pool's first copy gets the number
            // 1.
            copy->SetName(m_template.name() + "-" + std::to_string(m_list.size()));
        }
    }
}

ZuvObjectPool* ZuvObjectPool::CreatePool(const platform::Prefab& tmpl, int32_t count,
                                         platform::Transform* par, bool editor) {
    GameObject* go = GameObject::Create(tmpl.name() + "Pool");
    auto* pool = go->AddComponent<ZuvObjectPool>();
    if (par) go->transform().SetParent(par, false);
    pool->m_template = tmpl;
    pool->m_count = count;
    // Template and count must be set before this call, which reads both.
    pool->SetUpPool(editor);
    return pool;
}

} // namespace Zuv
