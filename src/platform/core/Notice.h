// One plain line on stderr for a fault the player should know about (a save set aside, a folder that
// cannot be written, a content file replaced by a fallback). Printed even with logging off; with logging
// on it goes through the log instead, so it is never printed twice.
#pragma once
#include <functional>
#include <string_view>

namespace platform {

class Notice {
public:
    static void Say(std::string_view line);
    // Tests watch the lines; with a sink set nothing is printed.
    using Sink = std::function<void(std::string_view)>;
    static void SetSink(Sink sink);
};

} // namespace platform
