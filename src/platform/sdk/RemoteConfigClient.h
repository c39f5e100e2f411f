// The remote-configuration client as the game sees it: defaults, a fetch from the server, activation of
// the fetched values and the status of the last fetch. Completions arrive on a later frame through the
// frame loop, never inside the call that asked.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace platform {

enum class LastFetchStatus { Success = 0, Failure = 1, Pending = 2 };
enum class FetchFailureReason { Invalid = 0, Throttled = 1, Error = 2 };
enum class FetchTaskState { Completed, Faulted, Cancelled };

struct RemoteConfigInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Success;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
    int64_t fetchTimeMs = 0;        // end of the last successful fetch, ms since the epoch (0: never)
    int64_t throttledEndTimeMs = 0; // while throttled: when the server lets us ask again
};

class RemoteConfigClient {
public:
    static constexpr int DEPENDENCY_AVAILABLE = 0;

    virtual ~RemoteConfigClient() = default;

    // 0 when the client can run; any other value names what is missing.
    virtual int CheckDependencies() = 0;
    virtual void FixDependenciesAsync(std::function<void()> done) = 0;
    virtual void SetDefaults(const std::map<std::string, int64_t>& defaults) = 0;
    // Fetches from the server unless the cached values are younger than `cacheExpirationSeconds`.
    virtual void FetchAsync(int64_t cacheExpirationSeconds, std::function<void(FetchTaskState)> done) = 0;
    // Makes the last fetched values current; false when there was nothing new.
    virtual bool ActivateFetched() = 0;
    virtual RemoteConfigInfo info() const = 0;
    // The activated value of `key`, else its default, else 0.
    virtual int64_t GetLong(const std::string& key) const = 0;

    // The process's client; the desktop stand-in unless one was set.
    static RemoteConfigClient& Get();
    static void Set(std::unique_ptr<RemoteConfigClient> client);
};

} // namespace platform
