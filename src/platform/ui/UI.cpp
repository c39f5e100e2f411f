/*
 * Adds the CanvasSystem and then the EventSystem, each only if the engine lacks one, so repeated
 * calls add no duplicates.
 */
#include "platform/ui/UI.h"

#include "platform/ui/CanvasSystem.h"
#include "platform/ui/EventSystem.h"

namespace platform {

void UI::Install(Engine& engine) {
    if (!engine.GetSystem<CanvasSystem>()) engine.AddSystem(std::make_unique<CanvasSystem>());
    if (!engine.GetSystem<EventSystem>()) engine.AddSystem(std::make_unique<EventSystem>());
}

} // namespace platform
