/*
 * Sends each message to an optional capture and then to a coloured spdlog logger on stderr. The
 * global switch is tested first, so with logging off neither of them gets the line.
 */
#include "platform/core/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace platform {

namespace {
bool g_enabled = true;
Log::Capture g_capture;

spdlog::logger& Logger() {
    // Created on first use and once only: spdlog throws if the same logger name is registered
    // twice.
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto l = spdlog::stderr_color_mt("vorlix");
        l->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        return l;
    }();
    return *logger;
}
} // namespace

void Log::Write(LogLevel level, std::string_view msg) {
    if (!g_enabled) return;
    if (g_capture) g_capture(level, msg);
    switch (level) {
    // The text is passed as an argument, so braces inside it are not parsed as a format.
    case LogLevel::Info: Logger().info("{}", msg); break;
    case LogLevel::Warning: Logger().warn("{}", msg); break;
    case LogLevel::Error: Logger().error("{}", msg); break;
    }
}

void Log::SetEnabled(bool on) { g_enabled = on; }
bool Log::IsEnabled() { return g_enabled; }
void Log::SetCapture(Capture capture) { g_capture = std::move(capture); }

} // namespace platform
