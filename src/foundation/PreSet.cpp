/*
 * Re-collects references on demand, passing true where Awake passes false, so overrides can tell
 * them apart.
 */
#include "foundation/PreSet.h"

#include "platform/core/Engine.h"

namespace Zuv {

void PreSet::SetUpS(platform::GameObject* obj) {
    std::vector<PreSet*> all = obj ? obj->GetComponentsInChildren<PreSet>(true) : platform::FindObjectsOfType<PreSet>();
    for (PreSet* p : all) p->SetUp(true);
}

} // namespace Zuv
