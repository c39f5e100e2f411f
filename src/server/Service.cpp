/*
 * Serves the game's HTTP API for accounts, leaderboards, run submissions, settings, analytics and
 * promotion files. A request first passes the limiter for its address, then its route, where most
 * writes also need a bearer token and pass the account's limiter before they reach the storage.
 * Submitted runs are stored as pending and the verifier pool is woken, so the answer does not wait
 * for the playback. The constructor registers all routes; after that Bind must succeed before
 * Serve. Handlers run on several threads and share the storage, the limiters and the pool through
 * the Service.
 */
#include "server/Service.h"

#include <httplib.h>
#include <spdlog/spdlog.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string_view>

#include <nlohmann/json.hpp>

#include "server/RateLimiter.h"
#include "server/RunVerifier.h"
#include "server/Tokens.h"
#include "server/VerifierPool.h"
#include "server/storage/Periods.h"
#include "progress/ZuvRemoteCfgs.h"

namespace server {

using nlohmann::json;
using Zuv::ZuvRemoteCfgs;

// Built on the first call and kept for the life of the program, so the reference stays valid.
// ConfigBody walks this table, so a setting without a row here is not sent to the game.
const std::vector<SettingRule>& SettingRules() {
    static const std::vector<SettingRule> rules = {
        {ZuvRemoteCfgs::remoteFirst_ad_seconds, ZuvRemoteCfgs::first_ad_seconds, 0, 3600},
        {ZuvRemoteCfgs::remoteAd_frequency_seconds, ZuvRemoteCfgs::ad_frequency_seconds, 0, 3600},
        {ZuvRemoteCfgs::remoteFirst_ad_level, ZuvRemoteCfgs::first_ad_level, 0, 1000},
        {ZuvRemoteCfgs::remoteAd_frequency_levels, ZuvRemoteCfgs::ad_frequency_levels, 0, 1000},
        {ZuvRemoteCfgs::remote_rating_pop_up, ZuvRemoteCfgs::rating_pop_up, 0, 1000},
        {ZuvRemoteCfgs::remote_please_rate_pop_up, ZuvRemoteCfgs::please_rate_pop_up, 0, 1000},
        {ZuvRemoteCfgs::remoteDefault_ad, ZuvRemoteCfgs::default_ad, 0, 1},
    };
    return rules;
}

// Stored values replace the defaults key by key. The JSON object keeps its keys sorted, so equal
// settings give the same text and with it the same ETag.
std::string ConfigBody(Storage& store) {
    const auto set = store.Config();
    json j = json::object();
    for (const SettingRule& r : SettingRules()) {
        auto it = set.find(r.key);
        j[r.key] = it != set.end() ? it->second : r.defaultValue;
    }
    return j.dump();
}

bool ValidDisplayName(const std::string& name) {
    // The length test comes first, so front() and back() are not reached on an empty name. Lengths
    // are bytes: "Bo" is too short, "Al-7" passes, and " Bob" is refused for its leading space.
    if (name.size() < 3 || name.size() > 16 || name.front() == ' ' || name.back() == ' ') return false;
    // Unsigned, because std::isalnum is undefined for negative char values.
    for (unsigned char c : name)
        if (!(std::isalnum(c) || c == ' ' || c == '-' || c == '_')) return false;
    return true;
}

namespace {

int64_t WallMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void Error(httplib::Response& res, int status, const std::string& message) {
    res.status = status;
    res.set_content(json{{"error", message}}.dump(), "application/json");
}

void Json(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

// A non-negative integer query parameter within [lo, hi], or `fallback` when absent; nullopt when bad.
std::optional<int64_t> IntParam(const httplib::Request& req, const char* name, int64_t fallback, int64_t lo,
                                int64_t hi) {
    // The fallback is returned without the range check, so a caller can pass a value outside [lo,
    // hi] to recognise a missing parameter.
    if (!req.has_param(name)) return fallback;
    const std::string v = req.get_param_value(name);
    int64_t out = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    // The whole text must be one number: "10" passes, while "10x", "+10" and an empty value are
    // bad.
    if (ec != std::errc() || p != v.data() + v.size() || out < lo || out > hi) return std::nullopt;
    return out;
}

std::string ETagOf(std::string_view body) {
    uint64_t h = 1469598103934665603ull; // FNV-1a
    for (unsigned char c : body) h = (h ^ c) * 1099511628211ull;
    // 16 hex digits with two quotes and the terminator take 19 bytes.
    char text[24];
    std::snprintf(text, sizeof text, "\"%016llx\"", static_cast<unsigned long long>(h));
    return text;
}

// True when the request's If-None-Match names `etag` (then the answer is 304 without a body).
bool NotModified(const httplib::Request& req, httplib::Response& res, const std::string& etag) {
    // Set before the comparison, so that both the full answer and the 304 carry the tag.
    res.set_header("ETag", etag);
    const std::string want = req.get_header_value("If-None-Match");
    // Searching for the tag inside the header also accepts a list of tags and the weak form
    // W/"...", as our tag includes its quotes.
    if (want.empty() || (want != etag && want != "*" && want.find(etag) == std::string::npos)) return false;
    res.status = 304;
    return true;
}

json EntryJson(const RankedEntry& e) {
    // The value goes out as "score" on the size board too.
    return json{{"rank", e.rank}, {"id", e.accountId}, {"name", e.name}, {"score", e.value}};
}

const char* StateName(SubmissionState s) {
    switch (s) {
    case SubmissionState::Pending: return "pending";
    case SubmissionState::Verified: return "verified";
    case SubmissionState::Refused: return "refused";
    }
    return "pending";
}

bool SafeFileName(const std::string& name) {
    // A leading dot is refused here and a slash below, so a name such as "../x" cannot lead out of
    // the promotion folder.
    if (name.empty() || name.size() > 128 || name[0] == '.') return false;
    for (unsigned char c : name)
        if (!(std::isalnum(c) || c == '.' || c == '-' || c == '_')) return false;
    return true;
}

} // namespace

Service::Service(Storage& store, ServiceOptions options)
    : m_store(store), m_options(std::move(options)), m_http(std::make_unique<httplib::Server>()),
      m_perAddress(std::make_unique<RateLimiter>(m_options.addressPerSecond, m_options.addressBurst)),
      m_perAccount(std::make_unique<RateLimiter>(m_options.accountPerSecond, m_options.accountBurst)),
      m_accountCreation(std::make_unique<RateLimiter>(m_options.createPerSecond, m_options.createBurst)) {
    // Must be set before the pool is made, which is handed the same clock.
    if (!m_options.nowMs) m_options.nowMs = WallMs;
    m_verifiers = std::make_unique<VerifierPool>(m_store, m_options.serverBinary, m_options.verifyWorkers,
                                                 m_options.verifyTimeoutSeconds, m_options.nowMs);
    Routes();
}

// The HTTP server is told to stop before the pool goes, because the submission route calls Wake on
// it.
Service::~Service() {
    Stop();
    m_verifiers.reset();
}

std::string ClientAddress(const std::string& peer, const std::string& forwardedFor,
                          const std::vector<std::string>& trustedProxies) {
    auto trusted = [&](std::string_view a) {
        return std::find(trustedProxies.begin(), trustedProxies.end(), a) != trustedProxies.end();
    };
    // The header counts only when a listed proxy is the direct peer; from others it could say
    // anything.
    if (!trusted(peer)) return peer;
    std::string_view rest = forwardedFor;
    // Read from the right, since each proxy appends the address it saw. With proxies P1 and P2
    // trusted, peer P1 and header "X, Y, P2", P2 is skipped and Y is the client; X came in with
    // Y's own request and is not looked at.
    while (!rest.empty()) {
        const size_t comma = rest.rfind(',');
        std::string_view entry = comma == std::string_view::npos ? rest : rest.substr(comma + 1);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(0, comma);
        while (!entry.empty() && (entry.front() == ' ' || entry.front() == '\t')) entry.remove_prefix(1);
        while (!entry.empty() && (entry.back() == ' ' || entry.back() == '\t')) entry.remove_suffix(1);
        if (entry.empty() || trusted(entry)) continue;
        // An address, or the proxy passed on something else: then the proxy itself is the client.
        const bool address = entry.size() <= 45 && entry.find_first_not_of("0123456789abcdefABCDEF.:") == std::string_view::npos;
        return address ? std::string(entry) : peer;
    }
    // The list ran out: it was empty or named nothing but trusted proxies.
    return peer;
}

std::string Service::Client(const httplib::Request& req) const {
    // Without configured proxies the forwarding header is not even read.
    if (m_options.trustedProxies.empty()) return req.remote_addr;
    // Several X-Forwarded-For headers read as one list, in order.
    std::string forwarded;
    for (size_t i = 0, n = req.get_header_value_count("X-Forwarded-For"); i < n; ++i)
        forwarded.append(i ? "," : "").append(req.get_header_value("X-Forwarded-For", i));
    return ClientAddress(req.remote_addr, forwarded, m_options.trustedProxies);
}

// Returns the bound port, or a negative value on failure. Port 0 lets the system choose, and the
// result is then the only way to learn the port. A queue that cannot be lengthened is only logged.
int Service::Bind(const std::string& host, int port) {
    const int bound = port == 0 ? m_http->bind_to_any_port(host) : (m_http->bind_to_port(host, port) ? port : -1);
    // Debian's compiled httplib listens with a backlog of 5, whatever its header's setting: a burst of
    // new connections (nginx filling its pool, clients reconnecting) then overflows the queue and each
    // dropped attempt waits a second for its retry. Listening again only sets a longer queue.
    if (bound >= 0 && m_listenSocket >= 0 && ::listen(m_listenSocket, LISTEN_BACKLOG) != 0)
        spdlog::warn("cannot lengthen the listen queue");
    return bound;
}

// Blocks until the server stops, and needs a successful Bind first.
bool Service::Serve() { return m_http->listen_after_bind(); }

bool Service::Listen(const std::string& host, int port) { return Bind(host, port) >= 0 && Serve(); }

void Service::Stop() {
    if (m_http) m_http->stop();
}

void Service::Routes() {
    httplib::Server& http = *m_http;
    // At least one worker, even when the option is zero or negative.
    const int threads = std::max(1, m_options.httpThreads);
    // httplib takes ownership of the queue and deletes it.
    http.new_task_queue = [threads] { return new httplib::ThreadPool(size_t(threads)); };
    http.set_read_timeout(10);
    http.set_write_timeout(10);
    http.set_keep_alive_timeout(5);
    http.set_keep_alive_max_count(1000);
    // Headers and body leave in separate writes: with Nagle on, each kept-alive answer waits for the
    // peer's delayed ACK (~40 ms). Accepted sockets inherit the option from the listening one.
    http.set_socket_options([this](socket_t sock) {
        int on = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        // Kept for Bind, which calls listen on this socket a second time.
        m_listenSocket = int(sock);
    });
    // The largest body any route takes; each route checks its own, smaller cap.
    http.set_payload_max_length(MAX_REPLAY_BYTES + 4096);
    if (m_options.accessLog)
        // Method, path (no query: nothing secret travels there, but it stays short), status, address.
        // Headers are never logged, so neither is a bearer token.
        http.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
            spdlog::info("{} {} {} {}", Client(req), req.method, req.path, res.status);
        });
    // A throw in a handler becomes a plain 500; what was thrown is not passed on to the client.
    http.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        Error(res, 500, "internal error");
    });
    http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        // httplib calls this for error answers of the routes as well, and those already have their
        // JSON body.
        if (!res.body.empty()) return;
        if (res.status == 404) Error(res, 404, "no such resource");
        else if (res.status == 413) Error(res, 413, "request body too large");
        else if (res.status == 400) Error(res, 400, "bad request");
    });
    // Runs before a route is chosen, so unknown paths and the health check count against the
    // address too. Handled ends the request here.
    http.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        int retry = 0;
        if (!m_perAddress->Allow(Client(req), retry)) {
            res.set_header("Retry-After", std::to_string(retry));
            Error(res, 429, "too many requests from this address");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });

    // The caller's account from its bearer token; answers 401 itself when there is none.
    auto signedIn = [this](const httplib::Request& req, httplib::Response& res) -> std::optional<Account> {
        const std::string auth = req.get_header_value("Authorization");
        constexpr std::string_view BEARER = "Bearer ";
        // A header no longer than the prefix holds no token. The upper limit keeps overlong values
        // from being hashed and looked up.
        if (auth.size() <= BEARER.size() || auth.compare(0, BEARER.size(), BEARER) != 0 || auth.size() > 256) {
            Error(res, 401, "sign in first: no bearer token");
            return std::nullopt;
        }
        // Accounts are found by the token's hash, which is also what CreateAccount is given; the
        // token itself is not stored.
        auto account = m_store.AccountByTokenHash(Sha256Hex(std::string_view(auth).substr(BEARER.size())));
        if (!account) Error(res, 401, "unknown or revoked token");
        return account;
    };
    // Meant to follow signedIn, whose account it needs. On false the 429 is already written, so
    // the route just returns.
    auto writeAllowed = [this](const Account& a, httplib::Response& res) {
        int retry = 0;
        if (m_perAccount->Allow(a.id, retry)) return true;
        res.set_header("Retry-After", std::to_string(retry));
        Error(res, 429, "too many requests for this account");
        return false;
    };
    auto parseSmall = [](const httplib::Request& req, httplib::Response& res) -> std::optional<json> {
        if (req.body.size() > MAX_SMALL_BODY) {
            Error(res, 413, "request body too large");
            return std::nullopt;
        }
        // An empty body counts as {}, so an account can be created without sending anything.
        // Broken JSON gives a discarded value instead of a throw and fails the object test.
        json j = req.body.empty() ? json::object() : json::parse(req.body, nullptr, false);
        if (!j.is_object()) {
            Error(res, 400, "the body is not a JSON object");
            return std::nullopt;
        }
        return j;
    };

    http.Get("/v1/health", [](const httplib::Request&, httplib::Response& res) { Json(res, 200, {{"ok", true}}); });

    // --- accounts
    http.Post("/v1/accounts", [this, parseSmall](const httplib::Request& req, httplib::Response& res) {
        int retry = 0;
        // A second limit by address on top of the general one, for new accounts alone.
        if (!m_accountCreation->Allow(Client(req), retry)) {
            res.set_header("Retry-After", std::to_string(retry));
            return Error(res, 429, "too many new accounts from this address");
        }
        const auto body = parseSmall(req, res);
        if (!body) return;
        Account a;
        a.id = RandomHex(12);
        const std::string token = RandomHex(32);
        // RandomHex signals failure with an empty string; without this check an account could get
        // an empty id or token.
        if (a.id.empty() || token.empty()) return Error(res, 503, "no randomness available");
        a.name = "Player " + a.id.substr(0, 6);
        if (body->contains("name")) {
            // The type is tested before get, which throws on a value that is not a string.
            if (!(*body)["name"].is_string() || !ValidDisplayName((*body)["name"].get<std::string>()))
                return Error(res, 400, "a name has 3 to 16 letters, digits, spaces, '-' or '_'");
            a.name = (*body)["name"].get<std::string>();
        }
        a.createdMs = m_options.nowMs();
        if (!m_store.CreateAccount(a, Sha256Hex(token))) return Error(res, 503, "the account could not be stored");
        // The only answer that contains the token; a client that loses it cannot ask for it again.
        Json(res, 201, {{"id", a.id}, {"token", token}, {"name", a.name}});
    });
    http.Get("/v1/accounts/me", [signedIn](const httplib::Request& req, httplib::Response& res) {
        if (auto a = signedIn(req, res)) Json(res, 200, {{"id", a->id}, {"name", a->name}});
    });
    http.Patch("/v1/accounts/me", [this, signedIn, writeAllowed, parseSmall](const httplib::Request& req,
                                                                             httplib::Response& res) {
        auto a = signedIn(req, res);
        if (!a || !writeAllowed(*a, res)) return;
        const auto body = parseSmall(req, res);
        if (!body) return;
        if (!body->contains("name") || !(*body)["name"].is_string() ||
            !ValidDisplayName((*body)["name"].get<std::string>()))
            return Error(res, 400, "a name has 3 to 16 letters, digits, spaces, '-' or '_'");
        const std::string name = (*body)["name"];
        if (!m_store.RenameAccount(a->id, name)) return Error(res, 503, "the name could not be stored");
        Json(res, 200, {{"id", a->id}, {"name", name}});
    });

    // --- leaderboards: top (paged), and with a token the caller's rank and neighbours
    http.Get(R"(/v1/leaderboards/(score|size)/(all|day|week))", [this](const httplib::Request& req,
                                                                        httplib::Response& res) {
        // Dereferenced without a test because the route's pattern lets only these words through. A
        // word added to the pattern must also be known to ParseBoard or ParsePeriod.
        const Board board = *ParseBoard(req.matches[1].str());
        const Period period = *ParsePeriod(req.matches[2].str());
        const auto offset = IntParam(req, "offset", 0, 0, 100'000'000);
        const auto limit = IntParam(req, "limit", 10, 0, MAX_PAGE);
        const auto around = IntParam(req, "around", 0, 0, 50);
        if (!offset || !limit || !around) return Error(res, 400, "offset, limit (up to 100) or around (up to 50) is bad");
        // Taken once, so the count, the top and the neighbours belong to the same bucket even if
        // the day changes during the request.
        const BoardKey key = KeyAt(board, period, m_options.nowMs());
        json out = {{"board", BoardName(board)}, {"period", PeriodName(period)}, {"bucket", key.bucket},
                    {"count", m_store.Count(key)}};
        json top = json::array();
        for (const auto& e : m_store.Top(key, *offset, *limit)) top.push_back(EntryJson(e));
        out["top"] = std::move(top);
        // The token is optional, but one that is sent must be good: a bad token gives 401 and not
        // the public part alone.
        if (req.has_header("Authorization")) {
            const std::string auth = req.get_header_value("Authorization");
            if (auth.rfind("Bearer ", 0) != 0 || auth.size() > 256) return Error(res, 401, "bad bearer token");
            const auto a = m_store.AccountByTokenHash(Sha256Hex(std::string_view(auth).substr(7)));
            if (!a) return Error(res, 401, "unknown or revoked token");
            json near = json::array();
            // Stays null in the answer when the caller's own entry is not among those returned by
            // Around.
            json me = nullptr;
            for (const auto& e : m_store.Around(key, a->id, *around, *around)) {
                near.push_back(EntryJson(e));
                if (e.accountId == a->id) me = EntryJson(e);
            }
            out["me"] = me;
            out["around"] = std::move(near);
        }
        Json(res, 200, out);
    });

    // --- submissions: the claim in the query, the replay as the body
    http.Post("/v1/submissions", [this, signedIn, writeAllowed](const httplib::Request& req, httplib::Response& res) {
        auto a = signedIn(req, res);
        if (!a || !writeAllowed(*a, res)) return;
        // A missing parameter reads as an empty string and is refused the same way.
        if (req.get_param_value("account") != a->id)
            return Error(res, 403, "a run can only be submitted for the signed-in account");
        const auto score = IntParam(req, "score", -1, 0, 1'000'000'000);
        const auto size = IntParam(req, "size", -1, 0, 1'000'000);
        const auto level = IntParam(req, "level", -1, 1, 1'000'000);
        const std::string version = req.get_param_value("version");
        // A malformed or out-of-range value is nullopt, while an absent one comes back as -1,
        // below each lower limit. The null tests must come first, as the later ones dereference.
        if (!score || !size || !level || *score < 0 || *size < 0 || *level < 1 || version.empty() ||
            version.size() > 32)
            return Error(res, 400, "score, size, level and version are needed");
        if (req.body.size() > MAX_REPLAY_BYTES)
            return Error(res, 413, "the replay is larger than " + std::to_string(MAX_REPLAY_BYTES) + " bytes");
        // The limits above make the casts lossless: the largest score, 1,000,000,000, is below the
        // int32 maximum of 2,147,483,647.
        NewSubmission n{a->id, int32_t(*score), int32_t(*size), int32_t(*level), version,
                        std::vector<uint8_t>(req.body.begin(), req.body.end()), m_options.nowMs()};
        const int64_t id = m_store.AddSubmission(n);
        if (!id) return Error(res, 503, "the submission could not be stored");
        // Only after the submission is stored, so that a woken worker can find it.
        m_verifiers->Wake();
        Json(res, 202, {{"id", id}, {"state", "pending"}});
    });
    http.Get(R"(/v1/submissions/(\d{1,18}))", [this, signedIn](const httplib::Request& req, httplib::Response& res) {
        auto a = signedIn(req, res);
        if (!a) return;
        // The pattern allows at most 18 digits, which fit in 64 bits, so stoll cannot overflow and
        // throw.
        const auto sub = m_store.LoadSubmission(std::stoll(req.matches[1].str()), false);
        // Another player's submission reads as missing: ids say nothing about who else plays.
        if (!sub || sub->accountId != a->id) return Error(res, 404, "no such submission");
        json out = {{"id", sub->id}, {"state", StateName(sub->state)}, {"score", sub->score},
                    {"size", sub->size}, {"level", sub->level}};
        if (sub->state == SubmissionState::Refused) out["reason"] = sub->reason;
        Json(res, 200, out);
    });

    // --- remote settings: the game's object of integers
    http.Get("/v1/config", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string body = ConfigBody(m_store);
        // no-cache lets clients keep the body but makes them ask again each time; with the ETag,
        // unchanged settings then cost only a 304.
        res.set_header("Cache-Control", "no-cache");
        if (NotModified(req, res, ETagOf(body))) return;
        res.set_content(body, "application/json");
    });

    // --- analytics: {"events": [{"id": "...", "event": "...", "time": ..., "params": {...}}, ...]}
    http.Post("/v1/events", [this, signedIn, writeAllowed, parseSmall](const httplib::Request& req,
                                                                       httplib::Response& res) {
        auto a = signedIn(req, res);
        if (!a || !writeAllowed(*a, res)) return;
        const auto body = parseSmall(req, res);
        if (!body) return;
        const auto it = body->find("events");
        if (it == body->end() || !it->is_array()) return Error(res, 400, "events must be an array");
        if (it->size() > MAX_EVENTS) return Error(res, 413, "at most " + std::to_string(MAX_EVENTS) + " events a batch");
        std::vector<AnalyticsEvent> events;
        // A batch is taken whole or not at all: one bad event returns before anything is stored.
        for (const json& e : *it) {
            if (!e.is_object() || !e.contains("id") || !e["id"].is_string() || !e.contains("event") ||
                !e["event"].is_string() || e["id"].get<std::string>().empty() || e["id"].get<std::string>().size() > 64)
                return Error(res, 400, "each event needs a string id (up to 64) and an event name");
            AnalyticsEvent ev;
            ev.eventId = e["id"];
            // A long name is cut, whereas a long id is refused above, since cutting could make two
            // different ids equal.
            ev.name = e["event"].get<std::string>().substr(0, 64);
            ev.timeMs = e.contains("ms") && e["ms"].is_number_integer() ? e["ms"].get<int64_t>() : 0;
            // The level events carry their level number as a decimal string.
            if (e.contains("params") && e["params"].is_object() && e["params"].contains("fb_level")) {
                const json& l = e["params"]["fb_level"];
                // Both "12" and 12 give level 12. Text such as "12a" or "0" leaves the level at
                // its default, and the event is still kept.
                const std::string text = l.is_string() ? l.get<std::string>() : l.is_number_integer() ? l.dump() : "";
                int32_t v = 0;
                auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
                if (ec == std::errc() && p == text.data() + text.size() && v > 0 && v < 1'000'000) ev.level = v;
            }
            ev.json = e.dump();
            events.push_back(std::move(ev));
        }
        // The storage returns how many events were new, or a negative number on failure. Of 10
        // events with 3 already known, the answer says 7 stored and 3 duplicates.
        const int64_t stored = m_store.AddEvents(a->id, events, m_options.nowMs());
        if (stored < 0) return Error(res, 503, "the events could not be stored");
        Json(res, 200, {{"stored", stored}, {"duplicates", int64_t(events.size()) - stored}});
    });

    // --- promotion files, with ETag and byte ranges, at /v1/promo/NAME and at the folder the game asks
    // its file host for (so `--service` can stand in for that host)
    auto promo = [this](const httplib::Request& req, httplib::Response& res) {
        // Both routes below capture the file name as their first group, which lets them share this
        // handler.
        const std::string name = req.matches[1].str();
        if (m_options.promoFolder.empty() || !SafeFileName(name)) return Error(res, 404, "no such file");
        const std::string path = m_options.promoFolder + "/" + name;
        struct stat st {};
        // Folders and other special files read as missing.
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return Error(res, 404, "no such file");
        // The whole file is read into memory further down, so anything above 268,435,456 bytes is
        // not served.
        if (st.st_size > 256 << 20) return Error(res, 404, "no such file");
        char etag[64];
        // Built from size and modification time, so a replaced file gets a new tag without its
        // contents being read.
        std::snprintf(etag, sizeof etag, "\"%lld-%lld.%ld\"", static_cast<long long>(st.st_size),
                      static_cast<long long>(st.st_mtim.tv_sec), static_cast<long>(st.st_mtim.tv_nsec));
        // Comes before the file is opened: a client with the current copy costs only the stat.
        if (NotModified(req, res, etag)) return;
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const bool text = name.ends_with(".txt") || name.ends_with(".json");
        // cpp-httplib answers a Range request from this body with 206 and the asked-for bytes.
        res.set_content(std::move(bytes), name.ends_with(".mp4") ? "video/mp4"
                                          : text                  ? "text/plain; charset=utf-8"
                                                                  : "application/octet-stream");
    };
    http.Get(R"(/v1/promo/([^/]+))", promo);
    if (!m_options.promoGamePath.empty()) {
        std::string pattern;
        for (char c : m_options.promoGamePath) {
            // The configured path is meant literally but ends up in a regular expression, so its
            // punctuation is escaped: "/a.b" becomes "/a\.b", where a bare dot would match any
            // character.
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '/') pattern += '\\';
            pattern += c;
        }
        pattern.append("/([^/]+)");
        http.Get(pattern, promo);
    }
}

} // namespace server
