/*
 * Delivers a player-facing line to exactly one place: the sink if set, else the log if routed
 * there and enabled, else stderr. The route lives in the current session state, not in a global.
 */
#include "platform/core/Notice.h"

#include <cstdio>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/SessionState.h"

namespace platform {

namespace {
struct Route {
    Notice::Sink sink;
    bool viaLog = false;
};
Route& Session() { return SessionState::Current().Get<Route>(); }
} // namespace

void Notice::Say(std::string_view line) {
    const Route& route = Session();
    if (route.sink) {
        route.sink(line);
        return;
    }
    if (route.viaLog && Log::IsEnabled()) {
        Log::Warning(line);
        return;
    }
    // A string_view need not end in a zero byte, so the length is passed explicitly.
    std::fprintf(stderr, "vorlix: %.*s\n", static_cast<int>(line.size()), line.data());
}

void Notice::SetSink(Sink sink) {
    Session().sink = std::move(sink);
}

void Notice::SetThroughLog(bool viaLog) {
    Session().viaLog = viaLog;
}

} // namespace platform
