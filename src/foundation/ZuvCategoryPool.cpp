/*
 * Hands out pooled objects by category name, where a category is the name of a pool's template.
 * CreatePools replaces the child objects with one pool per template and ends in SetUp, which fills
 * the name-to-pool map from the children; Get and Return look pools up there through Find. One of
 * the two must have run before a category is requested, and SetUp again after the children change.
 */
#include "foundation/ZuvCategoryPool.h"

#include "platform/core/Assert.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace Zuv {

using platform::Log;
using platform::Str;

void ZuvCategoryPool::SetUp(bool /*editor*/) {
    m_pools.clear();
    for (platform::Transform* child : transform().children()) {
        auto* pool = child->gameObject().GetComponent<ZuvObjectPool>();
        if (!pool) continue;
        const std::string& name = pool->m_template.name();
        const bool first = m_pools.emplace(name, platform::Ref<ZuvObjectPool>(pool)).second;
        VORLIX_ASSERT(first && "one pool per template under a category pool");
        if (!first)
            Log::Error(Str("[ZuvCategoryPool] Two pools of template '", name, "' under ", gameObject().name(),
                           "; the first is used"));
    }
}

void ZuvCategoryPool::CreatePools() {
    // A copy, because detaching a child changes the list being walked.
    std::vector<platform::Transform*> kids = transform().children();
    for (platform::Transform* k : kids) {
        k->SetParent(nullptr, false);
        platform::DestroyImmediate(&k->gameObject());
    }
    for (const platform::Prefab& tmpl : m_templates) {
        ZuvObjectPool* pool = ZuvObjectPool::CreatePool(tmpl, m_poolSettings.m_count, &transform(), false);
        pool->m_step = m_poolSettings.m_step;
        pool->m_visual = m_poolSettings.m_visual;
        pool->m_autoReturn = m_poolSettings.m_autoReturn;
    }
    // Drops the map entries of the destroyed pools and registers the new ones.
    SetUp(false);
}

ZuvObjectPool* ZuvCategoryPool::Find(std::string_view category) {
    auto it = m_pools.find(category);
    VORLIX_ASSERT(it != m_pools.end() && it->second && "a category is asked for only when its pool exists");
    // An entry whose reference is empty counts as unknown too.
    if (it == m_pools.end() || !it->second) {
        Log::Error(Str("[ZuvCategoryPool] Unknown category '", category, "' in ", gameObject().name()));
        return nullptr;
    }
    return it->second.get();
}

platform::GameObject* ZuvCategoryPool::Get(std::string_view category) {
    ZuvObjectPool* pool = Find(category);
    return pool ? pool->Get() : nullptr;
}

void ZuvCategoryPool::Return(std::string_view category, platform::GameObject* o) {
    // With an unknown category the object is left as it is, after Find has logged the error.
    if (ZuvObjectPool* pool = Find(category)) pool->Return(o);
}

} // namespace Zuv
