// The desktop stand-ins' analytics: every event is appended as one JSON line to "analytics.jsonl" in the
// data folder. A damaged, oversized or unwritable log never stops the game: it is set aside and a new
// one started, and the files together stay within a few megabytes.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class AnalyticsLog {
public:
    static constexpr const char* FILE_NAME = "analytics.jsonl";
    static constexpr const char* OLD_SUFFIX = ".1";           // the previous log, once it filled up
    static constexpr const char* DAMAGED_SUFFIX = ".damaged"; // a log found damaged, set aside once
    static constexpr int64_t MAX_BYTES = 1 << 20;             // per file
    static constexpr size_t MAX_LINE_BYTES = 16 * 1024;       // longer events are dropped

    using Params = std::vector<std::pair<std::string, std::string>>;

    // Appends {"time","source","event"[,"value"],"params"} to the current data folder's log. Parameters
    // whose names look like credentials are written as "[redacted]". False when nothing was written.
    static bool Append(std::string_view source, std::string_view event, std::optional<double> value,
                       const Params& params);
    static std::string PathInDataFolder();

    // Receives every event line as well (the online service's batches); unset by default.
    static std::function<void(const std::string& line)>& Forward();

    // Forgets what was checked about the log (the next append checks the file again).
    static void Reset();
    static bool IsSecretName(std::string_view name);
};

} // namespace platform
