/*
 * Passes defaults and fetches to the client, with a per-engine flag marking the wait. FetchData
 * raises the flag and gives FetchComplete as the callback, which acts on the client's last fetch
 * status; the task state only picks a log line. On success or failure the flag drops before
 * FiBManager is told.
 */
#include "services/HRemoteCfg.h"

#include <ctime>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "services/FiBManager.h"

namespace Zuv {

using platform::FetchFailureReason;
using platform::FetchTaskState;
using platform::LastFetchStatus;
using platform::Log;
using platform::RemoteConfigClient;

namespace {
std::string UtcTime(int64_t ms) {
    // Whole seconds are kept: 1500 ms becomes 1 and prints as 1970-01-01 00:00:01 UTC.
    const std::time_t t = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S UTC", &tm);
    return buf;
}
struct FetchPending {
    bool pending = false;
};
} // namespace

bool& HRemoteCfg::IsPending() {
    return platform::Engine::Current().State<FetchPending>().pending;
}

void HRemoteCfg::Initialize(const std::map<std::string, int32_t>& defaults) {
    // The client takes 64-bit values, so the map is copied and widened.
    std::map<std::string, int64_t> boxed(defaults.begin(), defaults.end());
    RemoteConfigClient::Get().SetDefaults(boxed);
    Log::Info("RemoteConfig configured and ready!");
}

void HRemoteCfg::FetchData() {
    Log::Info("Fetching data...");
    // Raised before the call, so that a callback running at once would not have its reset
    // overwritten.
    IsPending() = true;
    RemoteConfigClient::Get().FetchAsync(0, FetchComplete);
}

void HRemoteCfg::FetchComplete(FetchTaskState state) {
    if (state == FetchTaskState::Cancelled)
        Log::Info("Fetch canceled.");
    else if (state == FetchTaskState::Faulted)
        Log::Info("Fetch encountered an error.");
    else
        Log::Info("Fetch completed successfully!");
    auto& client = RemoteConfigClient::Get();
    const platform::RemoteConfigInfo info = client.info();
    switch (info.lastFetchStatus) {
    case LastFetchStatus::Success:
        // Must come before the report below, which copies the client's values into the
        // preferences.
        client.ActivateFetched();
        Log::Info("Remote data loaded and ready (last fetch time " + UtcTime(info.fetchTimeMs) + ").");
        break;
    case LastFetchStatus::Failure:
        if (info.lastFetchFailureReason == FetchFailureReason::Throttled)
            Log::Info("Fetch throttled until " + UtcTime(info.throttledEndTimeMs));
        else if (info.lastFetchFailureReason == FetchFailureReason::Error)
            Log::Info("Fetch failed for unknown reason");
        break;
    case LastFetchStatus::Pending:
        Log::Info("Latest Fetch call still pending.");
        // Nothing is settled yet, so the flag stays up and no result is reported.
        return;
    default:
        return;
    }
    IsPending() = false;
    FiBManager::OnRemoteCfgComplete(info.lastFetchStatus == LastFetchStatus::Success);
}

} // namespace Zuv
