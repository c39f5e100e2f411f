#include "platform/core/SessionState.h"

#include "platform/core/Assert.h"

namespace platform {

SessionState* SessionState::s_current = nullptr;

SessionState::SessionState() : m_previous(s_current) { s_current = this; }

SessionState::~SessionState() {
    if (!m_stacked) return; // the process's own, at exit
    VORLIX_ASSERT(s_current == this && "sessions end in the reverse order they began");
    m_state.Clear(); // while still current: clients closing down may reach for their session
    s_current = m_previous;
}

SessionState& SessionState::Current() {
    if (s_current) return *s_current;
    static SessionState process{ProcessOwn{}}; // tools and tests that hold no session of their own
    return process;
}

} // namespace platform
