#include "platform/core/Notice.h"

#include <cstdio>
#include <string>

#include "platform/core/Log.h"

namespace platform {

namespace {
Notice::Sink g_sink;
}

void Notice::Say(std::string_view line) {
    if (g_sink) {
        g_sink(line);
        return;
    }
    if (Log::IsEnabled()) {
        Log::Warning(line);
        return;
    }
    std::fprintf(stderr, "vorlix: %.*s\n", static_cast<int>(line.size()), line.data());
}

void Notice::SetSink(Sink sink) {
    g_sink = std::move(sink);
}

} // namespace platform
