// Desktop stand-in for the remote-configuration client: fetches one JSON object of integers from an
// address (http, https or file) through the game's HTTP client. A 429 answer throttles further fetches
// until its Retry-After has passed; values that are not 32-bit integers are ignored key by key; anything
// that is not a JSON object fails the fetch and changes nothing.
#pragma once
#include <map>
#include <string>

#include "platform/net/WebRequest.h"
#include "platform/sdk/RemoteConfigClient.h"

namespace platform {

class RemoteConfigLocal : public RemoteConfigClient {
public:
    static constexpr int DEFAULT_THROTTLE_SECONDS = 60; // a 429 without a usable Retry-After
    static constexpr size_t MAX_BODY_BYTES = 64 * 1024;

    // The address fetched by every client made after this call (empty: no server configured).
    static void SetAddress(std::string url);
    static const std::string& Address();

    RemoteConfigLocal();

    int CheckDependencies() override { return DEPENDENCY_AVAILABLE; }
    void FixDependenciesAsync(std::function<void()> done) override;
    void SetDefaults(const std::map<std::string, int64_t>& defaults) override { m_defaults = defaults; }
    void FetchAsync(int64_t cacheExpirationSeconds, std::function<void(FetchTaskState)> done) override;
    bool ActivateFetched() override;
    RemoteConfigInfo info() const override { return m_info; }
    int64_t GetLong(const std::string& key) const override;

    // Applies a fetched body as a finished fetch would; returns false when the body was refused.
    bool AcceptBody(const std::string& body);

private:
    void OnAnswer(const WebResponse& r, const std::function<void(FetchTaskState)>& done);
    void Fail(FetchFailureReason reason, const std::string& why);

    std::string m_address;
    std::map<std::string, int64_t> m_defaults, m_fetched, m_active;
    bool m_hasFetched = false; // m_fetched holds values not yet activated
    RemoteConfigInfo m_info;
    int64_t m_lastFetchMs = 0;
    WebRequest m_request;
    std::vector<WebRequest> m_waiters; // fetch calls made while one was running (answer "pending")
};

} // namespace platform
