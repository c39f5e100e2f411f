#include "platform/core/SessionState.h"

#include <cstdlib>

#include "platform/core/Assert.h"

namespace platform {

SessionState* SessionState::s_current = nullptr;

SessionState::SessionState() : m_previous(s_current) { s_current = this; }

SessionState::~SessionState() {
    if (!m_stacked) return;
    VORLIX_ASSERT(s_current == this && "sessions end in the reverse order they began");
    m_state.Clear(); // while still current: clients closing down may reach for their session
    s_current = m_previous;
}

SessionState& SessionState::Current() {
    if (s_current) return *s_current;
    // Tools and tests that hold no session of their own. Its state goes at exit, the object stays: code
    // that runs later in the exit (other statics' destructors) still finds one, fresh.
    static SessionState* const process = [] {
        static SessionState* made = new SessionState(ProcessOwn{});
        std::atexit([] { made->m_state.Clear(); });
        return made;
    }();
    return *process;
}

} // namespace platform
