// The game's HTTP requests: the queue of transfers and their delivery on the frame loop. The transfers
// themselves run in the transport (WebRequest_internal.h).
#include "platform/net/WebRequest.h"

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/FrameStamp.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "platform/net/WebRequest_internal.h"

namespace platform {

namespace {

using namespace net_detail;

// The process's queue of transfers: started through the transport, finished ones waiting for the frame loop.
class WebClient {
public:
    static WebClient& Get() {
        static WebClient client;
        return client;
    }

    // The count goes up before the start, so a transfer that finishes at once is already in it.
    // The lock is released first because a transport may call Deliver from inside StartTransfer,
    // as the browser's does for file addresses, and that takes the same mutex.
    void Submit(std::shared_ptr<Transfer> t) {
        {
            std::lock_guard lock(m_mutex);
            ++m_inFlight;
        }
        StartTransfer(std::move(t));
    }

    // Offline and refused requests skip the transport but still arrive on a later frame.
    void FinishNow(std::shared_ptr<Transfer> t) {
        std::lock_guard lock(m_mutex);
        ++m_inFlight;
        m_finished.push_back(std::move(t));
        m_resultReady.notify_all();
    }

    void Deliver(std::shared_ptr<Transfer> t) {
        std::lock_guard lock(m_mutex);
        m_finished.push_back(std::move(t));
        m_resultReady.notify_all();
    }

    // Picks the due transfers under the lock, then runs their callbacks without it, since a
    // callback that calls Get locks the same mutex. Cancelled transfers are taken out whatever
    // their frame.
    void DeliverDue() {
        const int frame = FrameStamp();
        {
            std::lock_guard lock(m_mutex);
            if (m_finished.empty()) return;
            m_due.clear();
            size_t keep = 0;
            // Due entries move out and the rest close up at the front. On frame 10, with A asked
            // for on 9, B on 10 and C on 9, m_due gets A and C, B lands in slot 0, keep is 1 and
            // the count drops by 2.
            for (auto& t : m_finished) {
                if (t->requestFrame != frame || t->cancelled)
                    m_due.push_back(std::move(t));
                else
                    m_finished[keep++] = std::move(t);
            }
            m_finished.resize(keep);
            m_inFlight -= m_due.size();
        }
        // Callbacks may start new requests; those join the queues for a later frame.
        for (size_t i = 0; i < m_due.size(); ++i) {
            Transfer& t = *m_due[i];
            // Checked just before each call, because an earlier callback in this batch may have
            // cancelled this one.
            if (t.cancelled || t.delivered) continue;
            // Set before the callback, so that inside it pending() is false and dropping the
            // handle does not count as a cancel.
            t.delivered = true;
            Done done = std::move(t.done);
            if (done) done(t.response);
            t.response = WebResponse(); // nothing reads it after delivery; the handle may live on
        }
        m_due.clear();
    }

    // Returns true at once if a result is already waiting, even one from the current frame that
    // DeliverDue would still hold back.
    bool WaitForResults(std::chrono::milliseconds timeout) {
        std::unique_lock lock(m_mutex);
        return m_resultReady.wait_for(lock, timeout, [this] { return !m_finished.empty(); });
    }

    size_t InFlight() {
        std::lock_guard lock(m_mutex);
        return m_inFlight;
    }

private:
    using Done = WebRequest::Done;

    std::mutex m_mutex;
    std::condition_variable m_resultReady;
    std::vector<std::shared_ptr<Transfer>> m_finished; // waiting for the frame loop
    std::vector<std::shared_ptr<Transfer>> m_due;      // reused by DeliverDue (main thread)
    // Lowered only when DeliverDue takes a transfer, so a cancelled one counts until then.
    size_t m_inFlight = 0;
};

// Delivers finished transfers from the frame loop, before Update.
class WebRequestPump : public EngineSystem {
public:
    void PreUpdate() override { WebClient::Get().DeliverDue(); }
};

// Runs for each request, so an engine created after the first one still gets its pump. Without an
// engine nothing is added, and the host has to call DeliverDue.
void EnsurePump() {
    if (Engine* engine = Engine::CurrentOrNull())
        if (!engine->GetSystem<WebRequestPump>()) engine->AddSystem(std::make_unique<WebRequestPump>());
}

bool AllowedScheme(std::string_view url) {
    const std::string lower = Lower(url.substr(0, 8));
    return lower.starts_with("http://") || lower.starts_with("https://") || lower.starts_with("file://");
}

} // namespace

void net_detail::Deliver(std::shared_ptr<Transfer> t) {
    WebClient::Get().Deliver(std::move(t));
}

const char* WebErrorName(WebError e) {
    switch (e) {
    case WebError::None:
        return "none";
    case WebError::Offline:
        return "offline";
    case WebError::BadAddress:
        return "bad address";
    case WebError::Connect:
        return "connect";
    case WebError::Timeout:
        return "time-out";
    case WebError::TooLarge:
        return "too large";
    case WebError::TooManyRedirects:
        return "too many redirects";
    case WebError::Http:
        return "http";
    case WebError::Transport:
        return "transport";
    }
    return "?";
}

std::string_view WebResponse::header(std::string_view name) const {
    // Stored names are in lower case already. Of repeated headers the first wins, and the returned
    // view is valid only while this response keeps its headers.
    const std::string key = Lower(name);
    for (auto& [k, v] : headers)
        if (k == key) return v;
    return {};
}

WebRequest WebRequest::Get(std::string url, Done done, WebRequestOptions options) {
    auto t = std::make_shared<Transfer>();
    t->url = std::move(url);
    t->options = options;
    t->done = std::move(done);
    return Start(std::move(t));
}

// Queues a ready-made error or hands the transfer to the transport. The stamp and any error must
// be set before the transfer is passed on, because the client shares it with the handle from then
// on.
WebRequest WebRequest::Start(std::shared_ptr<Transfer> t) {
    t->requestFrame = FrameStamp();
    EnsurePump();
    WebClient& client = WebClient::Get();
    if (Device::Get().offline()) {
        t->response.error = WebError::Offline;
        t->response.message = "offline";
        client.FinishNow(t);
    } else if (!AllowedScheme(t->url)) {
        t->response.error = WebError::BadAddress;
        t->response.message = "only http, https and file addresses are fetched";
        client.FinishNow(t);
    } else {
        client.Submit(t);
    }
    return WebRequest(std::move(t));
}

WebRequest WebRequest::Send(WebSend request, Done done, WebRequestOptions options) {
    const std::string lower = Lower(std::string_view(request.url).substr(0, 8));
    static constexpr const char* METHODS[] = {"GET", "POST", "PUT", "PATCH", "DELETE"};
    bool knownMethod = false;
    for (const char* m : METHODS) knownMethod |= request.method == m;
    bool cleanHeaders = true;
    // A line break in a name or value would begin another header line, and a colon in a name would
    // move the point where name and value are split.
    for (const auto& [name, value] : request.headers)
        cleanHeaders &= name.find_first_of(":\r\n") == std::string::npos && value.find_first_of("\r\n") == std::string::npos;
    if (!(lower.starts_with("http://") || lower.starts_with("https://")) || !knownMethod || !cleanHeaders) {
        WebResponse refused;
        refused.error = WebError::BadAddress;
        refused.message = "only http and https requests with a known method and clean headers are sent";
        return Defer(std::move(refused), std::move(done));
    }
    auto t = std::make_shared<Transfer>();
    t->url = std::move(request.url);
    t->method = std::move(request.method);
    t->body = std::move(request.body);
    for (auto& [name, value] : request.headers) t->headerLines.push_back(name + ": " + value);
    t->options = options;
    // Replaces the caller's value. With curl a 302 then arrives as the answer itself and counts as
    // a success, being below 400.
    t->options.maxRedirects = 0;
    t->done = std::move(done);
    return Start(std::move(t));
}

// Skips the offline and address checks in Start, so a cached answer is delivered even when the
// device is offline.
WebRequest WebRequest::Defer(WebResponse response, Done done) {
    auto t = std::make_shared<Transfer>();
    t->response = std::move(response);
    t->done = std::move(done);
    t->requestFrame = FrameStamp();
    EnsurePump();
    WebClient::Get().FinishNow(t);
    return WebRequest(std::move(t));
}

WebRequest& WebRequest::operator=(WebRequest&& other) noexcept {
    // Assigning a new request cancels the one held before; without this check a self-assignment
    // would cancel its own transfer.
    if (this != &other) {
        Cancel();
        m_transfer = std::move(other.m_transfer);
    }
    return *this;
}

WebRequest::~WebRequest() {
    Cancel();
}

bool WebRequest::pending() const {
    return m_transfer && !m_transfer->delivered && !m_transfer->cancelled;
}

void WebRequest::Cancel() {
    if (!m_transfer) return;
    if (!m_transfer->delivered && !m_transfer->cancelled) {
        // Must be set before WakeTransport, because the transport looks for this flag when woken.
        m_transfer->cancelled = true;
        m_transfer->done = nullptr; // captured state goes now, not when the worker lets go
        WakeTransport();
    }
    m_transfer.reset();
}

void WebRequest::DeliverDue() {
    WebClient::Get().DeliverDue();
}

bool WebRequest::WaitForResults(std::chrono::milliseconds timeout) {
    return WebClient::Get().WaitForResults(timeout);
}

size_t WebRequest::InFlight() {
    return WebClient::Get().InFlight();
}

std::string FileUrl(const std::string& path) {
    std::error_code ec;
    auto abs = std::filesystem::absolute(path, ec);
    return "file://" + (ec ? path : abs.string());
}

} // namespace platform
