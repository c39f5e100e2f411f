/*
 * Answers whether the last press selected a UI object by reading the current selection of the
 * engine's event system. The click tests all start from GetClickedObj and give false when nothing
 * is selected. Awake has to run first, because it stores the system that later lookups are
 * compared with.
 */
#include "ui/ZuvEventSysHandler.h"

#include "platform/core/GameObject.h"
#include "platform/ui/EventSystem.h"

namespace Zuv {

void ZuvEventSysHandler::Awake() {
    _instance = this;
    m_eventSys = &platform::EventSystem::Ensure(); // the engine's one event system
}

void ZuvEventSysHandler::OnDestroy() {
    // Only the registered handler clears the pointer, so destroying an older one leaves its
    // successor reachable.
    if (_instance == this) _instance = nullptr;
}

platform::GameObject* ZuvEventSysHandler::GetClickedObj() const {
    auto* es = platform::EventSystem::Get();
    // The stored pointer is compared, not followed: after the event system is gone or replaced,
    // the answer is null.
    return es && es == m_eventSys ? es->currentSelectedGameObject() : nullptr;
}

bool ZuvEventSysHandler::IsClickedOn(const platform::GameObject* obj) const {
    auto* go = GetClickedObj();
    return go && go == obj;
}

bool ZuvEventSysHandler::IsClickedOnObjectType(const std::type_info& type) const {
    auto* go = GetClickedObj();
    if (!go) return false;
    for (auto& c : go->components()) {
        const auto& component = *c; // typeid of a plain reference: no side effect to evaluate
        if (typeid(component) == type) return true;
    }
    return false;
}

bool ZuvEventSysHandler::IsClickedOnObjectName(std::string_view name) const {
    auto* go = GetClickedObj();
    return go && go->name() == name;
}

} // namespace Zuv
