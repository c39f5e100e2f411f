// The game's one HTTP client (GET of text or bytes over http, https or file). Transfers run on a worker
// thread; their results are handed to the frame loop and delivered there on a later frame, never inside
// the call that asked. Offline (--offline, VORLIX_OFFLINE=1) every request fails at once.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

enum class WebError {
    None,
    Offline,          // the device is offline: nothing was sent
    BadAddress,       // malformed address or a scheme other than http, https, file
    Connect,          // name not resolved, connection refused, TLS handshake or certificate refused
    Timeout,          // connect or total time-out reached
    TooLarge,         // the body passed the request's size cap
    TooManyRedirects, // more redirects than allowed (a loop)
    Http,             // the server answered with a status of 400 or above
    Transport,        // any other failure on the way
};

const char* WebErrorName(WebError e);

struct WebRequestOptions {
    int connectTimeoutMs = 5000;
    int totalTimeoutMs = 20000;
    size_t maxBytes = size_t(4) << 20; // body size cap
    int maxRedirects = 5;
};

struct WebResponse {
    WebError error = WebError::None;
    long status = 0;     // HTTP status of the last answer; 0 for file:// or when none came
    std::string body;    // as received (kept for Http errors too, within the cap)
    std::string message; // one line saying what went wrong; empty on success
    // Headers of the last answer, names in lower case.
    std::vector<std::pair<std::string, std::string>> headers;

    bool ok() const { return error == WebError::None; }
    const std::string& text() const { return body; }
    std::span<const uint8_t> bytes() const {
        return {reinterpret_cast<const uint8_t*>(body.data()), body.size()};
    }
    // Value of a header of the last answer (name in any case), empty when absent.
    std::string_view header(std::string_view name) const;
};

// A request with a method, headers and a body, for the game's online service (http and https only).
// It never follows a redirect, so its headers (a bearer token) go to the address given and nowhere else.
struct WebSend {
    std::string method = "POST"; // GET, POST, PUT, PATCH or DELETE
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
};

// A move-only handle on one transfer; dropping it (or Cancel) aborts the transfer and its callback never
// runs, so a component can keep its request as a member and be destroyed at any time.
class WebRequest {
public:
    // The answer is the callback's to keep: it may move the body out (a video is tens of megabytes).
    using Done = std::function<void(WebResponse&)>;

    // Starts a GET. `done` runs on the main thread from the frame loop, on a frame after this one.
    static WebRequest Get(std::string url, Done done, WebRequestOptions options = {});
    // Starts a request with its own method, headers and body; delivered like Get.
    static WebRequest Send(WebSend request, Done done, WebRequestOptions options = {});

    // Hands an answer known at once (a cache hit, a refusal) to the frame loop like a finished transfer,
    // so the caller sees it on a later frame all the same.
    static WebRequest Defer(WebResponse response, Done done);

    WebRequest() = default;
    WebRequest(WebRequest&&) noexcept = default;
    WebRequest& operator=(WebRequest&& other) noexcept;
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;
    ~WebRequest();

    // True from Get until the callback has run or the request was cancelled.
    bool pending() const;
    void Cancel();

    // Runs the callbacks of transfers that have finished, except those asked for on this very frame.
    // The frame loop calls it before Update; a host without an engine may call it itself.
    static void DeliverDue();
    // Blocks until a finished transfer waits for delivery or the time is up (for tests and tools that
    // wait on a real server, never for the game).
    static bool WaitForResults(std::chrono::milliseconds timeout);
    // Transfers started and not yet delivered or cancelled.
    static size_t InFlight();

    struct Transfer;

private:
    explicit WebRequest(std::shared_ptr<Transfer> t) : m_transfer(std::move(t)) {}
    static WebRequest Start(std::shared_ptr<Transfer> t);
    std::shared_ptr<Transfer> m_transfer;
};

// "file://" address of a local path (made absolute).
std::string FileUrl(const std::string& path);

} // namespace platform
