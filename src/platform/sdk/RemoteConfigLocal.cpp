/*
 * Fetches settings over HTTP and serves them by key. FetchAsync answers from the cache, refuses
 * while throttled or starts a request, whose answer goes through OnAnswer to AcceptBody or Fail.
 * Accepted values wait in m_fetched until ActivateFetched moves them into use, and GetLong reads
 * only activated values and defaults.
 */
#include "platform/sdk/RemoteConfigLocal.h"

#include <chrono>
#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/core/SessionState.h"
#include "platform/sdk/RemoteConfigJson.h"

namespace platform {

namespace {

struct Address {
    std::string url;
};
std::string& AddressSlot() { return SessionState::Current().Get<Address>().url; }

int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Retry-After in seconds (the HTTP date form is rare for 429 and falls back to the default).
int RetryAfterSeconds(std::string_view value) {
    // At most nine digits, so the number always fits an int: "120" gives 120, while an empty,
    // signed or ten-digit value gives the default.
    if (value.empty() || value.size() > 9 || value.find_first_not_of("0123456789") != std::string_view::npos)
        return RemoteConfigLocal::DEFAULT_THROTTLE_SECONDS;
    return std::atoi(std::string(value).c_str());
}

} // namespace

void RemoteConfigLocal::SetAddress(std::string url) {
    AddressSlot() = std::move(url);
}
const std::string& RemoteConfigLocal::Address() {
    return AddressSlot();
}

RemoteConfigLocal::RemoteConfigLocal(std::string address, int timeoutMs)
    : m_address(std::move(address)), m_timeoutMs(timeoutMs) {
    WebRequest::InFlight(); // the HTTP client is made first, so it outlives this client at exit
}

void RemoteConfigLocal::FixDependenciesAsync(std::function<void()> done) {
    // The deferred calls are kept as members until they have run; finished ones are cleared out
    // whenever a new one is added.
    std::erase_if(m_waiters, [](const WebRequest& w) { return !w.pending(); });
    m_waiters.push_back(WebRequest::Defer({}, [done = std::move(done)](const WebResponse&) {
        if (done) done();
    }));
}

void RemoteConfigLocal::FetchAsync(int64_t cacheExpirationSeconds, std::function<void(FetchTaskState)> done) {
    // Reports an outcome already known through a deferred call, so `done` never runs inside
    // FetchAsync.
    auto later = [this](std::function<void(FetchTaskState)> d, FetchTaskState state) {
        std::erase_if(m_waiters, [](const WebRequest& w) { return !w.pending(); });
        m_waiters.push_back(WebRequest::Defer({}, [d = std::move(d), state](const WebResponse&) {
            if (d) d(state);
        }));
    };
    // One request at a time: a second caller gets Completed without waiting for the first one's
    // result.
    if (m_request.pending()) { // the earlier fetch is still on its way
        later(std::move(done), FetchTaskState::Completed);
        return;
    }
    const int64_t now = NowMs();
    // With an expiration of 3600, values fetched 1000 s ago are young enough (1000000 < 3600000
    // ms) and no request is made. An expiration of 0 skips the cache. This comes before the
    // throttle check, so fresh values still count as Completed while throttled.
    if (cacheExpirationSeconds > 0 && m_lastFetchMs > 0 &&
        now - m_lastFetchMs < cacheExpirationSeconds * 1000) {
        later(std::move(done), FetchTaskState::Completed);
        return;
    }
    if (m_info.throttledEndTimeMs > now) {
        m_info.lastFetchStatus = LastFetchStatus::Failure;
        m_info.lastFetchFailureReason = FetchFailureReason::Throttled;
        later(std::move(done), FetchTaskState::Faulted);
        return;
    }
    if (m_address.empty()) {
        Fail(FetchFailureReason::Error, "no server address configured");
        later(std::move(done), FetchTaskState::Faulted);
        return;
    }
    m_info.lastFetchStatus = LastFetchStatus::Pending;
    WebRequestOptions options;
    options.maxBytes = MAX_BODY_BYTES;
    options.totalTimeoutMs = m_timeoutMs;
    // Kept in m_request, whose pending state guards against a second fetch.
    m_request = WebRequest::Get(
        m_address, [this, done = std::move(done)](const WebResponse& r) { OnAnswer(r, done); }, options);
}

void RemoteConfigLocal::OnAnswer(const WebResponse& r, const std::function<void(FetchTaskState)>& done) {
    bool ok = false;
    if (r.status == 429) {
        const int wait = RetryAfterSeconds(r.header("retry-after"));
        // Widened before multiplying, since a wait of 999999999 s in milliseconds would overflow
        // an int.
        m_info.throttledEndTimeMs = NowMs() + int64_t(wait) * 1000;
        Fail(FetchFailureReason::Throttled, "throttled by the server for " + std::to_string(wait) + " s");
    } else if (!r.ok()) {
        Fail(FetchFailureReason::Error, r.message);
    } else {
        ok = AcceptBody(r.body);
    }
    if (done) done(ok ? FetchTaskState::Completed : FetchTaskState::Faulted);
}

bool RemoteConfigLocal::AcceptBody(const std::string& body) {
    RemoteConfigValues parsed;
    std::string why;
    // Parsed into a local, so a refused body leaves the earlier fetched values as they were.
    if (!ParseRemoteConfig(body, parsed, why)) {
        Fail(FetchFailureReason::Error, why);
        return false;
    }
    if (!parsed.skipped.empty())
        Log::Warning("Remote config: ignored values that are not 32-bit integers: " + parsed.skipped);
    // Not yet visible to GetLong; that takes ActivateFetched.
    m_fetched = std::move(parsed.values);
    m_hasFetched = true;
    m_lastFetchMs = NowMs();
    m_info.lastFetchStatus = LastFetchStatus::Success;
    m_info.lastFetchFailureReason = FetchFailureReason::Invalid;
    m_info.fetchTimeMs = m_lastFetchMs;
    m_info.throttledEndTimeMs = 0;
    return true;
}

// Records the failure only. Fetched and active values and the time of the last success stay, so
// the game keeps its current settings.
void RemoteConfigLocal::Fail(FetchFailureReason reason, const std::string& why) {
    m_info.lastFetchStatus = LastFetchStatus::Failure;
    m_info.lastFetchFailureReason = reason;
    Log::Warning("Remote config fetch from " + (m_address.empty() ? std::string("(none)") : m_address) +
                 " failed: " + why);
}

bool RemoteConfigLocal::ActivateFetched() {
    if (!m_hasFetched) return false;
    // Replaces the whole map, so a key gone from the latest answer falls back to its default. A
    // second call returns false until another fetch succeeds.
    m_active = m_fetched;
    m_hasFetched = false;
    return true;
}

int64_t RemoteConfigLocal::GetLong(const std::string& key) const {
    if (auto it = m_active.find(key); it != m_active.end()) return it->second;
    if (auto it = m_defaults.find(key); it != m_defaults.end()) return it->second;
    return 0;
}

} // namespace platform
