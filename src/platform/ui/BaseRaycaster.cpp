/*
 * Registers hit-test modules on enable and removes them on disable, without creating an event
 * system then.
 */
#include "platform/ui/BaseRaycaster.h"

#include "platform/ui/EventSystem.h"

namespace platform {

void BaseRaycaster::OnEnable() { EventSystem::Ensure().AddModule(this); }

void BaseRaycaster::OnDisable() {
    if (auto* es = EventSystem::Get()) es->RemoveModule(this);
}

} // namespace platform
