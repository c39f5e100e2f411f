// A pool of pre-made copies of one template, kept switched off under the pool's own object, so
// effects and props can be shown without creating and destroying objects during play.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Prefab.h"

namespace Zuv {

class ZuvObjectPool : public platform::Component {
public:
    platform::Prefab m_template; // what the pool copies
    int32_t m_count = 0;         // capacity
    int32_t m_step = 5;          // copies added when the pool runs dry
    bool m_autoReturn = true;    // copies stay in the list; a copy is free while switched off
    bool m_visual = false;       // auto-return: reuse the first copy instead of growing
    std::vector<platform::Ref<platform::GameObject>> m_list; // the pooled copies, in order

    // A copy to use: auto-return mode hands out a switched-off copy that stays listed; otherwise the
    // first copy leaves the list. None when a taking pool is empty and may not grow.
    platform::GameObject* Get();
    // Gives a copy back to a taking pool (destroyed when the pool is full); ignored in auto-return mode.
    void Return(platform::GameObject* obj);
    void DisableAll();
    // New capacity; removes surplus copies from the front (all of them with `clear`) and refills.
    void ResetPool(int32_t count, bool clear);
    // Adds `count` copies, raising the capacity when `bAdd`.
    void CreateMore(int32_t count, bool bAdd);
    // Sets template and capacity and makes that many copies.
    void SetUpPool(const platform::Prefab& tmpl, int32_t count);
    // Brings the children of the pool to exactly m_count copies named "<template>-<n>"; with
    // `editor` every child is first destroyed at once.
    void SetUpPool(bool editor);
    void CreatePool() { SetUpPool(true); }
    // A new object "<template>Pool" under `par` carrying a pool of `count` copies.
    static ZuvObjectPool* CreatePool(const platform::Prefab& tmpl, int32_t count, platform::Transform* par,
                                     bool editor);

    void Awake() override;

private:
    platform::GameObject* MakeCopy();
    void PruneDestroyed();
    static void DetachAndDestroy(platform::GameObject& go, bool immediate);
};

} // namespace Zuv
