// The session's client of a service interface: made on first use unless a host or a test set another.
// Each interface's Get and Set forward here.
#pragma once
#include <memory>
#include <utility>

#include "platform/core/SessionState.h"

namespace platform {

template <class Interface>
class ServiceSlot {
public:
    // The client; `make()` (a std::unique_ptr to an implementation) supplies it when none is set.
    template <class Make> static Interface& Get(Make&& make) {
        std::unique_ptr<Interface>& held = Held();
        if (!held) held = make();
        return *held;
    }
    // The client if one was made or set; nothing is made here.
    static Interface* GetIfMade() { return Held().get(); }
    static void Set(std::unique_ptr<Interface> client) { Held() = std::move(client); }

private:
    struct Slot {
        std::unique_ptr<Interface> held;
    };
    static std::unique_ptr<Interface>& Held() { return SessionState::Current().Get<Slot>().held; }
};

} // namespace platform
