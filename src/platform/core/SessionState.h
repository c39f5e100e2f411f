// What one session of the game sets up and every engine of it shares: the data and asset folders, the
// preferences store, the random sources, the device and service clients, the launch settings. `main`
// (and each test fixture) holds one; the innermost alive is current, and the one before it comes back
// when it ends. Code that runs outside any (a tool, a plain unit test) gets the process's own.
#pragma once
#include "platform/core/StateStore.h"

namespace platform {

class SessionState {
public:
    SessionState();
    ~SessionState();
    SessionState(const SessionState&) = delete;
    SessionState& operator=(const SessionState&) = delete;

    static SessionState& Current();
    // The innermost session alive, or none (the process's own never counts).
    static SessionState* Stacked() { return s_current; }

    // One T per session, made on first use, destroyed newest first when the session ends.
    template <class T> T& Get() { return m_state.Get<T>(); }
    template <class T> T* Find() { return m_state.Find<T>(); }

private:
    struct ProcessOwn {};
    explicit SessionState(ProcessOwn) : m_stacked(false) {} // only reached when no session is current
    StateStore m_state;
    SessionState* m_previous = nullptr;
    bool m_stacked = true;
    static SessionState* s_current;
};

} // namespace platform
