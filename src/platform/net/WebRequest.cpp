// One file on purpose: the libcurl worker, its queue and the delivery of results share one lock and one
// set of limits (time-outs, size cap, redirects), and read best side by side.
#include "platform/net/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"

namespace platform {

namespace {
// Results are stamped with the frame they were asked on; outside any engine that is frame 0.
int CurrentFrame() {
    const Engine* engine = Engine::CurrentOrNull();
    return engine ? engine->frameCount() : 0;
}
} // namespace

struct WebRequest::Transfer {
    std::string url;
    std::string method = "GET";
    std::vector<std::string> headerLines; // "Name: value"
    std::string body;
    curl_slist* headerList = nullptr; // worker side, made with the easy handle
    ~Transfer() { curl_slist_free_all(headerList); }
    WebRequestOptions options;
    Done done;        // main thread only
    int requestFrame; // frame of the Get call; delivery waits for a later one
    std::atomic<bool> cancelled{false};
    bool delivered = false; // main thread only

    // Worker side, handed over with the finished queue's lock.
    WebResponse response;
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

namespace {

using Transfer = WebRequest::Transfer;

constexpr size_t MAX_HEADERS = 64;
constexpr size_t MAX_HEADER_LINE = 2048;

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t->response.body.size() + n > t->options.maxBytes) {
        t->tooLarge = true;
        return 0; // aborts the transfer
    }
    t->response.body.append(data, n);
    return n;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    std::string_view line(data, std::min(n, MAX_HEADER_LINE));
    if (line.starts_with("HTTP/")) {
        t->response.headers.clear(); // a new answer (after a redirect): keep only the last one's
        return n;
    }
    const size_t colon = line.find(':');
    if (colon != std::string_view::npos && t->response.headers.size() < MAX_HEADERS)
        t->response.headers.emplace_back(Lower(Trim(line.substr(0, colon))),
                                         std::string(Trim(line.substr(colon + 1))));
    return n;
}

void Finish(Transfer& t, CURL* easy, CURLcode code) {
    WebResponse& r = t.response;
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    r.status = status;
    auto fail = [&](WebError e, std::string msg) {
        r.error = e;
        r.message = std::move(msg);
    };
    switch (code) {
    case CURLE_OK:
        if (status >= 400) fail(WebError::Http, "HTTP " + std::to_string(status));
        break;
    case CURLE_WRITE_ERROR:
    case CURLE_FILESIZE_EXCEEDED:
        if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
            fail(WebError::TooLarge, "body larger than " + std::to_string(t.options.maxBytes) + " bytes");
        else
            fail(WebError::Transport, curl_easy_strerror(code));
        break;
    case CURLE_OPERATION_TIMEDOUT:
        fail(WebError::Timeout, curl_easy_strerror(code));
        break;
    case CURLE_TOO_MANY_REDIRECTS:
        fail(WebError::TooManyRedirects, curl_easy_strerror(code));
        break;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        fail(WebError::BadAddress, curl_easy_strerror(code));
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        fail(WebError::Connect, curl_easy_strerror(code));
        break;
    default:
        fail(WebError::Transport, curl_easy_strerror(code));
        break;
    }
    if (code != CURLE_OK && t.errorBuffer[0]) r.message += std::string(": ") + t.errorBuffer;
    if (r.error != WebError::None && r.error != WebError::Http) r.body.clear();
}

// The process's client: one worker thread driving every transfer through one curl multi handle.
class WebClient {
public:
    static WebClient& Get() {
        static WebClient client;
        return client;
    }

    void Submit(std::shared_ptr<Transfer> t) {
        EnsureWorker();
        {
            std::lock_guard lock(m_mutex);
            m_submitted.push_back(std::move(t));
            ++m_inFlight;
        }
        curl_multi_wakeup(m_multi);
    }

    // Offline and refused requests skip the worker but still arrive on a later frame.
    void FinishNow(std::shared_ptr<Transfer> t) {
        std::lock_guard lock(m_mutex);
        ++m_inFlight;
        m_finished.push_back(std::move(t));
        m_resultReady.notify_all();
    }

    void Wake() {
        if (m_multi) curl_multi_wakeup(m_multi);
    }

    void DeliverDue() {
        const int frame = CurrentFrame();
        {
            std::lock_guard lock(m_mutex);
            if (m_finished.empty()) return;
            m_due.clear();
            size_t keep = 0;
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
            if (t.cancelled || t.delivered) continue;
            t.delivered = true;
            Done done = std::move(t.done);
            if (done) done(t.response);
        }
        m_due.clear();
    }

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

    WebClient() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~WebClient() {
        if (m_worker.joinable()) {
            m_stop = true;
            curl_multi_wakeup(m_multi);
            m_worker.join();
        }
        if (m_multi) curl_multi_cleanup(m_multi);
        curl_global_cleanup();
    }

    void EnsureWorker() {
        std::lock_guard lock(m_mutex);
        if (m_multi) return;
        m_multi = curl_multi_init();
        m_worker = std::thread([this] { Run(); });
    }

    CURL* MakeEasy(Transfer& t) {
        CURL* e = curl_easy_init();
        if (!e) return nullptr;
        const WebRequestOptions& o = t.options;
        curl_easy_setopt(e, CURLOPT_URL, t.url.c_str());
        curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
        if (t.method == "GET") {
            curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        } else {
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.body.data());
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(t.body.size()));
            if (t.method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, t.method.c_str());
        }
        if (!t.headerLines.empty()) {
            // No "Expect: 100-continue" wait before a large body.
            t.headerList = curl_slist_append(t.headerList, "Expect:");
            for (const std::string& h : t.headerLines) t.headerList = curl_slist_append(t.headerList, h.c_str());
            curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList);
        }
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,file");
        // A server may send us elsewhere on the web, never into the local file system.
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, o.maxRedirects > 0 ? 1L : 0L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, long(std::max(o.maxRedirects, 0)));
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, long(std::max(o.connectTimeoutMs, 1)));
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, long(std::max(o.totalTimeoutMs, 1)));
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(o.maxBytes));
        curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(e, CURLOPT_USERAGENT, "Vorlix/0.1");
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
        return e;
    }

    void Run() {
        struct Active {
            std::shared_ptr<Transfer> transfer;
            CURL* easy;
        };
        std::vector<Active> active;
        std::vector<std::shared_ptr<Transfer>> incoming;
        while (!m_stop) {
            {
                std::lock_guard lock(m_mutex);
                incoming.swap(m_submitted);
            }
            for (auto& t : incoming) {
                CURL* e = MakeEasy(*t);
                if (!e) {
                    t->response.error = WebError::Transport;
                    t->response.message = "could not create a transfer";
                    Deliver(std::move(t));
                    continue;
                }
                curl_multi_add_handle(m_multi, e);
                active.push_back({std::move(t), e});
            }
            incoming.clear();
            // Cancelled transfers stop at once; their callbacks are dropped on delivery.
            std::erase_if(active, [this](Active& a) {
                if (!a.transfer->cancelled) return false;
                curl_multi_remove_handle(m_multi, a.easy);
                curl_easy_cleanup(a.easy);
                Deliver(std::move(a.transfer));
                return true;
            });
            int running = 0;
            curl_multi_perform(m_multi, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(m_multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                auto it = std::find_if(active.begin(), active.end(),
                                       [&](const Active& a) { return a.easy == msg->easy_handle; });
                if (it == active.end()) continue;
                Finish(*it->transfer, it->easy, msg->data.result);
                curl_multi_remove_handle(m_multi, it->easy);
                curl_easy_cleanup(it->easy);
                Deliver(std::move(it->transfer));
                active.erase(it);
            }
            curl_multi_poll(m_multi, nullptr, 0, 200, nullptr);
        }
        for (auto& a : active) {
            curl_multi_remove_handle(m_multi, a.easy);
            curl_easy_cleanup(a.easy);
        }
    }

    void Deliver(std::shared_ptr<Transfer> t) {
        std::lock_guard lock(m_mutex);
        m_finished.push_back(std::move(t));
        m_resultReady.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_resultReady;
    std::vector<std::shared_ptr<Transfer>> m_submitted; // waiting for the worker
    std::vector<std::shared_ptr<Transfer>> m_finished;  // waiting for the frame loop
    std::vector<std::shared_ptr<Transfer>> m_due;       // reused by DeliverDue (main thread)
    size_t m_inFlight = 0;
    CURLM* m_multi = nullptr;
    std::thread m_worker;
    std::atomic<bool> m_stop{false};
};

// Delivers finished transfers from the frame loop, before Update.
class WebRequestPump : public EngineSystem {
public:
    void PreUpdate() override { WebClient::Get().DeliverDue(); }
};

void EnsurePump() {
    if (Engine* engine = Engine::CurrentOrNull())
        if (!engine->GetSystem<WebRequestPump>()) engine->AddSystem(std::make_unique<WebRequestPump>());
}

bool AllowedScheme(std::string_view url) {
    const std::string lower = Lower(url.substr(0, 8));
    return lower.starts_with("http://") || lower.starts_with("https://") || lower.starts_with("file://");
}

} // namespace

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

WebRequest WebRequest::Start(std::shared_ptr<Transfer> t) {
    t->requestFrame = CurrentFrame();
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
    t->options.maxRedirects = 0;
    t->done = std::move(done);
    return Start(std::move(t));
}

WebRequest WebRequest::Defer(WebResponse response, Done done) {
    auto t = std::make_shared<Transfer>();
    t->response = std::move(response);
    t->done = std::move(done);
    t->requestFrame = CurrentFrame();
    EnsurePump();
    WebClient::Get().FinishNow(t);
    return WebRequest(std::move(t));
}

WebRequest& WebRequest::operator=(WebRequest&& other) noexcept {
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
        m_transfer->cancelled = true;
        m_transfer->done = nullptr; // captured state goes now, not when the worker lets go
        WebClient::Get().Wake();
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
