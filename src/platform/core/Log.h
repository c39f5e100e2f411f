// One logger for the whole game, with a global off switch. Keeps spdlog out of every other header.
#pragma once
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace platform {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    static void Info(std::string_view msg) { Write(LogLevel::Info, msg); }
    static void Warning(std::string_view msg) { Write(LogLevel::Warning, msg); }
    static void Error(std::string_view msg) { Write(LogLevel::Error, msg); }
    static void Write(LogLevel level, std::string_view msg);

    static void SetEnabled(bool on);
    static bool IsEnabled();
    // Tests watch what would be logged; the capture sees only lines written while logging is on.
    using Capture = std::function<void(LogLevel, std::string_view)>;
    static void SetCapture(Capture capture);
};

// Builds a message from pieces: Str("level ", 3, " loaded").
template <class... A>
std::string Str(const A&... parts) {
    std::ostringstream os;
    (os << ... << parts);
    return os.str();
}

} // namespace platform
