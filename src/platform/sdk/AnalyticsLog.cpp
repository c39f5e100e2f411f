#include "platform/sdk/AnalyticsLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/SessionState.h"
#include "platform/storage/Files.h"
#include "platform/storage/Paths.h"

namespace platform {

namespace {

// What is known about the log of one data folder; checked again when the folder changes.
struct LogState {
    std::string path;
    bool checked = false;
    bool disabled = false; // the path cannot hold a log (e.g. a folder of that name)
    int64_t size = 0;
};

LogState& State() { return SessionState::Current().Get<LogState>(); }

std::string UtcNow() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    const long ms = static_cast<long>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03ldZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
    return buf;
}

// The last line of the file is a whole JSON object ending in a newline (an empty file is fine).
bool TailIsWhole(const std::string& path, int64_t size) {
    if (size == 0) return true;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const int64_t want = std::min<int64_t>(size, static_cast<int64_t>(AnalyticsLog::MAX_LINE_BYTES) + 1);
    std::string tail(static_cast<size_t>(want), '\0');
    const ssize_t got = ::pread(fd, tail.data(), tail.size(), size - want);
    ::close(fd);
    if (got != static_cast<ssize_t>(want) || tail.back() != '\n') return false;
    tail.pop_back();
    const size_t start = tail.rfind('\n');
    if (start == std::string::npos && want < size) return false; // the last line is longer than any we write
    const std::string line = start == std::string::npos ? tail : tail.substr(start + 1);
    const auto j = nlohmann::json::parse(line, nullptr, false);
    return j.is_object();
}

// Sets the log aside under `suffix` (replacing an older one), or deletes it when it is too big to keep.
void SetAside(const std::string& path, int64_t size, const char* suffix) {
    const std::string aside = path + suffix;
    if (size <= AnalyticsLog::MAX_BYTES + static_cast<int64_t>(AnalyticsLog::MAX_LINE_BYTES)) {
        if (std::rename(path.c_str(), aside.c_str()) == 0) return;
    }
    ::unlink(path.c_str());
}

void Check(LogState& s) {
    s.checked = true;
    s.disabled = false;
    s.size = 0;
    struct stat st {};
    if (::stat(s.path.c_str(), &st) != 0) return; // no log yet
    if (!S_ISREG(st.st_mode)) {
        Log::Warning(Str("Analytics: ", s.path, " is not a file; events are not recorded in this run"));
        s.disabled = true;
        return;
    }
    const int64_t size = st.st_size;
    if (size > AnalyticsLog::MAX_BYTES) {
        SetAside(s.path, size, AnalyticsLog::OLD_SUFFIX);
        return;
    }
    if (!TailIsWhole(s.path, size)) {
        Log::Warning(Str("Analytics: ", s.path, " is damaged; starting a new log"));
        SetAside(s.path, size, AnalyticsLog::DAMAGED_SUFFIX);
        return;
    }
    s.size = size;
}

bool WriteWhole(const std::string& path, const std::string& line) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // One write call: with O_APPEND the line lands whole at the end, never interleaved or cut.
    size_t done = 0;
    bool ok = true;
    while (done < line.size()) {
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (!ok && done > 0) {
        // A cut line would damage the log: take it back off.
        struct stat st {};
        if (::fstat(fd, &st) == 0) (void)::ftruncate(fd, st.st_size - static_cast<off_t>(done));
    }
    ::close(fd);
    return ok;
}

} // namespace

std::string AnalyticsLog::PathInDataFolder() {
    return Files::Join(Paths::PersistentDataPath(), FILE_NAME);
}

void AnalyticsLog::Reset() {
    State() = LogState{};
}

bool AnalyticsLog::IsSecretName(std::string_view name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    for (const char* word : {"token", "secret", "key", "password", "passphrase"})
        if (lower.find(word) != std::string::npos) return true;
    return false;
}

std::function<void(const std::string& line)>& AnalyticsLog::Forward() {
    static std::function<void(const std::string&)> forward;
    return forward;
}

bool AnalyticsLog::Append(std::string_view source, std::string_view event, std::optional<double> value,
                          const Params& params) {
    LogState& s = State();
    const std::string path = PathInDataFolder();
    if (s.path != path || !s.checked) {
        s = LogState{};
        s.path = path;
        Check(s);
    }
    if (s.disabled) return false;

    nlohmann::ordered_json j; // fields in reading order
    j["time"] = UtcNow();
    j["source"] = source;
    j["event"] = event;
    if (value) j["value"] = *value;
    nlohmann::ordered_json p = nlohmann::ordered_json::object();
    for (const auto& [name, v] : params)
        p[name] = IsSecretName(name) ? std::string("[redacted]") : v;
    j["params"] = std::move(p);
    // Text that is not UTF-8 is replaced rather than failing the event.
    std::string line = j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    if (line.size() > MAX_LINE_BYTES) {
        Log::Warning(Str("Analytics: event '", event.substr(0, 64), "' is too long to record"));
        return false;
    }
    if (auto& forward = Forward()) forward(line.substr(0, line.size() - 1));
    if (s.size + static_cast<int64_t>(line.size()) > MAX_BYTES) {
        SetAside(path, s.size, OLD_SUFFIX);
        s.size = 0;
    }
    if (!WriteWhole(path, line)) {
        Log::Warning(Str("Analytics: cannot write ", path));
        s.checked = false; // look at the file again next time
        return false;
    }
    s.size += static_cast<int64_t>(line.size());
    return true;
}

} // namespace platform
