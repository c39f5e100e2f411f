// A group of object pools, one per template, addressed by the template's name.
// Not reached by the game's flow (see docs/unreached.md); it would serve a scene that reuses several
// prefabs by name instead of creating them.
#pragma once
#include "foundation/PreSet.h"
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/ObjectPoolSettings.h"
#include "foundation/ZuvObjectPool.h"
#include "platform/core/Component.h"
#include "platform/core/Prefab.h"

namespace Zuv {

class ZuvCategoryPool : public PreSet {
public:
    std::vector<platform::Prefab> m_templates;
    ObjectPoolSettings m_poolSettings; // applied to every pool CreatePools makes
    std::map<std::string, platform::Ref<ZuvObjectPool>, std::less<>> m_pools; // template name -> pool

    // Indexes the pools on the direct children (runs with editor = false at creation).
    void SetUp(bool editor) override;
    // Replaces every child with one fresh pool per template, then indexes them.
    void CreatePools();
    // Get() / Return(o) on the pool of that template name. An unknown name is a broken contract:
    // asserted where contracts are checked, otherwise logged as an error, giving no object.
    platform::GameObject* Get(std::string_view category);
    void Return(std::string_view category, platform::GameObject* o);


private:
    ZuvObjectPool* Find(std::string_view category);
};

} // namespace Zuv
