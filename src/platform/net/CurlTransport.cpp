// The desktop's transport: one worker thread drives every transfer through one curl multi handle.
#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/net/WebRequest_internal.h"

namespace platform {

namespace {

using namespace net_detail;
static_assert(CURL_ERROR_SIZE <= sizeof(Transfer::errorBuffer));

// Called by curl on the worker thread for each piece of the body. With maxBytes 1000 and 900 held,
// a piece of 100 is appended, while one of 101 sets tooLarge and is not stored.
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

// Called by curl for each header line. It returns the full n even for a line that was cut or
// skipped, since any other count would make curl abort the transfer.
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

// Turns curl's result into the response's error and message. It must run before the easy handle is
// cleaned up, because the status is still read from it.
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
        // curl counts a 404 as a completed transfer, so statuses from 400 up become errors here.
        if (status >= 400) fail(WebError::Http, "HTTP " + std::to_string(status));
        break;
    case CURLE_WRITE_ERROR:
    case CURLE_FILESIZE_EXCEEDED:
        // A refusal by OnBody arrives as CURLE_WRITE_ERROR, and tooLarge tells it from other write
        // errors. CURLE_FILESIZE_EXCEEDED is curl's own stop at CURLOPT_MAXFILESIZE_LARGE.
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
    // After a failed transfer the body may be cut short, so it is dropped; the body of an Http
    // error arrived whole and stays.
    if (r.error != WebError::None && r.error != WebError::Http) r.body.clear();
}

// Owns the multi handle and the thread that drives it. Callers only queue transfers under m_mutex
// and wake the handle; adding, performing and removing easy handles stays on the worker, because
// curl does not allow a multi handle to be used by two threads at once, wakeups aside.
class CurlWorker {
public:
    static CurlWorker& Get() {
        static CurlWorker worker;
        return worker;
    }

    void Start(std::shared_ptr<Transfer> t) {
        EnsureWorker();
        {
            std::lock_guard lock(m_mutex);
            m_submitted.push_back(std::move(t));
        }
        // Cuts the worker's poll short; otherwise the new transfer could wait up to 200 ms to
        // start.
        curl_multi_wakeup(m_multi);
    }

    void Wake() {
        std::lock_guard lock(m_mutex);
        // Before the first transfer there is no multi handle, so cancelling a deferred answer has
        // nothing to wake.
        if (m_multi) curl_multi_wakeup(m_multi);
    }

private:
    CurlWorker() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlWorker() {
        if (m_worker.joinable()) {
            // The worker must see m_stop and be joined before m_multi is freed, since its loop
            // uses the handle until it returns.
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

    // Builds the easy handle for one transfer. curl keeps bare pointers into t for the body,
    // header list, error buffer and callback data, so t must outlive the handle; the shared_ptr in
    // Active sees to that.
    CURL* MakeEasy(Transfer& t) {
        CURL* e = curl_easy_init();
        if (!e) return nullptr;
        const WebRequestOptions& o = t.options;
        curl_easy_setopt(e, CURLOPT_URL, t.url.c_str());
        curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
        if (t.method == "GET") {
            curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        } else {
            // POSTFIELDS alone makes the request a POST; CUSTOMREQUEST then changes only the verb,
            // so a PUT carries its body the same way. The explicit size lets the body contain zero
            // bytes.
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.body.data());
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(t.body.size()));
            if (t.method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, t.method.c_str());
        }
        if (!t.headerLines.empty()) {
            // No "Expect: 100-continue" wait before a large body.
            curl_slist* list = curl_slist_append(nullptr, "Expect:");
            for (const std::string& h : t.headerLines) list = curl_slist_append(list, h.c_str());
            t.transportHeaders = list;
            t.freeTransportHeaders = [](void* l) { curl_slist_free_all(static_cast<curl_slist*>(l)); };
            curl_easy_setopt(e, CURLOPT_HTTPHEADER, list);
        }
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,file");
        // A server may send us elsewhere on the web, never into the local file system.
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        // With no redirects allowed, a 302 comes back as the final answer. The clamp below matters
        // because curl reads -1 as no limit.
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, o.maxRedirects > 0 ? 1L : 0L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, long(std::max(o.maxRedirects, 0)));
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        // At least 1 ms, because curl takes 0 as its own default here and as no limit at all for
        // the total time below.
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
                    net_detail::Deliver(std::move(t));
                    continue;
                }
                curl_multi_add_handle(m_multi, e);
                active.push_back({std::move(t), e});
            }
            incoming.clear();
            // Cancelled transfers stop at once; their callbacks are dropped on delivery.
            std::erase_if(active, [this](Active& a) {
                // This runs before curl_multi_perform, so a transfer already cancelled while
                // queued is removed before it sends anything.
                if (!a.transfer->cancelled) return false;
                curl_multi_remove_handle(m_multi, a.easy);
                curl_easy_cleanup(a.easy);
                net_detail::Deliver(std::move(a.transfer));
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
                // Finish comes first because curl_multi_remove_handle invalidates msg. Delivery
                // comes last: from then on the main thread may empty the response or drop the
                // transfer, whose buffers the easy handle points into.
                Finish(*it->transfer, it->easy, msg->data.result);
                curl_multi_remove_handle(m_multi, it->easy);
                curl_easy_cleanup(it->easy);
                net_detail::Deliver(std::move(it->transfer));
                active.erase(it);
            }
            // A wakeup sent before the poll begins makes it return at once, so a transfer queued
            // during this round is not left waiting.
            curl_multi_poll(m_multi, nullptr, 0, 200, nullptr);
        }
        // Transfers still running at shutdown are released without delivery, so their callbacks do
        // not run.
        for (auto& a : active) {
            curl_multi_remove_handle(m_multi, a.easy);
            curl_easy_cleanup(a.easy);
        }
    }

    std::mutex m_mutex;
    std::vector<std::shared_ptr<Transfer>> m_submitted; // waiting for the worker
    CURLM* m_multi = nullptr;
    std::thread m_worker;
    std::atomic<bool> m_stop{false};
};

} // namespace

void net_detail::StartTransfer(std::shared_ptr<Transfer> t) {
    CurlWorker::Get().Start(std::move(t));
}

void net_detail::WakeTransport() {
    CurlWorker::Get().Wake();
}

} // namespace platform
