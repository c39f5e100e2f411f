// The online service over HTTP/1.1 and JSON (cpp-httplib: a thread-per-connection pool, its own
// parser): device accounts, the leaderboards, submitted runs and their verification, remote settings,
// analytics events and the promotion files. Paths are versioned under /v1.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "server/storage/Storage.h"

namespace httplib {
class Server;
struct Request;
}

namespace server {

class RateLimiter;
class VerifierPool;

// One remote setting: its key, the game's default and the values `config set` accepts.
struct SettingRule {
    const char* key;
    int64_t defaultValue, lo, hi;
};
const std::vector<SettingRule>& SettingRules();
// The value set, else the default, for each of the seven keys, as one JSON object of integers.
std::string ConfigBody(Storage& store);

// Display names: 3 to 16 letters, digits, spaces, '-' or '_', no space at either end.
bool ValidDisplayName(const std::string& name);

struct ServiceOptions {
    std::string promoFolder;    // the cross-promotion list and videos (empty: none served)
    std::string promoGamePath;  // also served at this path, the game's file-host folder ("/site/x/files")
    std::string serverBinary;   // this executable, for the verification children
    int httpThreads = 8;        // connections served at once
    int verifyWorkers = 2;      // replays played at once
    int verifyTimeoutSeconds = 120;
    double addressPerSecond = 20, addressBurst = 60; // every request, per client address
    double accountPerSecond = 5, accountBurst = 30;  // writes, per account
    double createPerSecond = 0.2, createBurst = 10;  // new accounts, per address
    bool accessLog = true;
    // Peers (a load balancer in front) whose X-Forwarded-For header names the client; none by default,
    // so the header of anyone else is ignored and cannot dodge the per-address limits.
    std::vector<std::string> trustedProxies;
    std::function<int64_t()> nowMs; // wall clock by default
};

// The client's address for the per-address limits: the peer, or when the peer is a trusted proxy, the
// right-most X-Forwarded-For entry that is not one (entries further left are whatever the client sent).
std::string ClientAddress(const std::string& peer, const std::string& forwardedFor,
                          const std::vector<std::string>& trustedProxies);

class Service {
public:
    static constexpr size_t MAX_SMALL_BODY = 64 * 1024; // everything but a submission
    static constexpr size_t MAX_EVENTS = 200;           // per batch
    static constexpr int64_t MAX_PAGE = 100;            // entries per leaderboard read

    Service(Storage& store, ServiceOptions options);
    ~Service();

    // Binds, then serves until Stop(); false when the address cannot be bound.
    bool Listen(const std::string& host, int port);
    // Binds only (port 0 picks a free one); Serve() then runs the loop.
    int Bind(const std::string& host, int port);
    bool Serve();
    void Stop();

private:
    void Routes();
    std::string Client(const httplib::Request& req) const;

    Storage& m_store;
    ServiceOptions m_options;
    std::unique_ptr<httplib::Server> m_http;
    static constexpr int LISTEN_BACKLOG = 1024;
    int m_listenSocket = -1; // the socket Bind made, seen by httplib's socket-options hook
    std::unique_ptr<RateLimiter> m_perAddress, m_perAccount, m_accountCreation;
    std::unique_ptr<VerifierPool> m_verifiers;
};

} // namespace server
