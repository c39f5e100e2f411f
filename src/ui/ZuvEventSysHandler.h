// Tells gameplay whether the last press landed on a UI object, so a tap on a button neither steers the
// snake nor starts the run.
#pragma once
#include <string_view>
#include <typeinfo>

#include "platform/core/Component.h"

namespace platform {
class EventSystem;
class GameObject;
} // namespace platform

namespace Zuv {

class ZuvEventSysHandler final : public platform::Component {
public:
    static ZuvEventSysHandler* I() { return _instance; }

    bool IsClickedOn(const platform::GameObject* obj) const;
    // The selected object carries a component of exactly that runtime type.
    bool IsClickedOnObjectType(const std::type_info& type) const;
    bool IsClickedOnObjectName(std::string_view name) const;
    platform::GameObject* GetClickedObj() const;
    bool IsDoNotClickedAnyObject() const { return GetClickedObj() == nullptr; }

    void Awake() override;
    void OnDestroy() override;

private:
    static inline ZuvEventSysHandler* _instance = nullptr;
    platform::EventSystem* m_eventSys = nullptr;
};

} // namespace Zuv
