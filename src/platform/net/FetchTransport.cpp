// The browser's transport: each transfer is one fetch of the page (Emscripten's fetch API), started and
// finished on the main thread, so nothing waits. file:// addresses read the program's own file system.
// The browser follows redirects itself (its own limit, never into file://) and decodes compressed bodies.
#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "platform/net/WebRequest_internal.h"
#include "platform/storage/Files.h"

namespace platform {

namespace {

using namespace net_detail;
using Clock = std::chrono::steady_clock;

struct Active {
    std::shared_ptr<Transfer> transfer;
    emscripten_fetch_t* fetch = nullptr;
    Clock::time_point started;
    bool closing = false; // being aborted: the close that aborts it calls the error handler, then frees it
    std::vector<std::string> headers;   // name, value, name, value...
    std::vector<const char*> headerPtrs; // the same, null-terminated, as fetch wants them
};

std::vector<Active*>& Running() {
    static std::vector<Active*> running;
    return running;
}

void ReadHeaders(emscripten_fetch_t* f, WebResponse& r) {
    const size_t n = emscripten_fetch_get_response_headers_length(f);
    if (n == 0) return;
    std::string raw(n + 1, '\0');
    emscripten_fetch_get_response_headers(f, raw.data(), raw.size());
    raw.resize(n);
    std::string_view rest = raw;
    while (!rest.empty() && r.headers.size() < MAX_HEADERS) {
        const size_t end = std::min(rest.find('\n'), rest.size());
        const std::string_view line = rest.substr(0, std::min(end, MAX_HEADER_LINE));
        rest.remove_prefix(std::min(end + 1, rest.size()));
        const size_t colon = line.find(':');
        if (colon != std::string_view::npos)
            r.headers.emplace_back(Lower(Trim(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1))));
    }
}

void Finished(emscripten_fetch_t* f, bool success) {
    auto* a = static_cast<Active*>(f->userData);
    auto& running = Running();
    running.erase(std::remove(running.begin(), running.end(), a), running.end());
    Transfer& t = *a->transfer;
    WebResponse& r = t.response;
    r.status = f->status;
    if (!t.cancelled) {
        if (success || f->status >= 400) {
            ReadHeaders(f, r);
            if (f->numBytes > t.options.maxBytes) {
                r.error = WebError::TooLarge;
                r.message = "body larger than " + std::to_string(t.options.maxBytes) + " bytes";
            } else {
                r.body.assign(f->data, size_t(f->numBytes));
                if (f->status >= 400) {
                    r.error = WebError::Http;
                    r.message = "HTTP " + std::to_string(f->status);
                }
            }
        } else {
            // No answer at all: the browser names no reason (refused, unresolved, blocked by CORS).
            const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - a->started);
            const bool late = waited.count() + 50 >= t.options.totalTimeoutMs;
            r.error = late ? WebError::Timeout : WebError::Connect;
            r.message = late ? "timed out" : std::string("no answer from ") + t.url;
        }
    }
    if (!a->closing) emscripten_fetch_close(f);
    std::shared_ptr<Transfer> done = std::move(a->transfer);
    delete a;
    Deliver(std::move(done));
}

void OnSuccess(emscripten_fetch_t* f) {
    Finished(f, true);
}
void OnError(emscripten_fetch_t* f) {
    Finished(f, false);
}

// file:// reads the program's own files (the packed assets, the persistent folder).
void ReadLocal(Transfer& t) {
    std::string path = t.url.substr(7);
    if (auto bytes = Files::ReadAllBytes(path)) {
        if (bytes->size() > t.options.maxBytes) {
            t.response.error = WebError::TooLarge;
            t.response.message = "body larger than " + std::to_string(t.options.maxBytes) + " bytes";
        } else {
            t.response.body.assign(bytes->begin(), bytes->end());
        }
    } else {
        t.response.error = WebError::Connect;
        t.response.message = "cannot read " + path;
    }
}

} // namespace

void net_detail::StartTransfer(std::shared_ptr<Transfer> t) {
    if (Lower(std::string_view(t->url).substr(0, 7)) == "file://") {
        ReadLocal(*t);
        Deliver(std::move(t));
        return;
    }
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strncpy(attr.requestMethod, t->method.c_str(), sizeof attr.requestMethod - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(std::max(t->options.totalTimeoutMs, 1));
    attr.onsuccess = OnSuccess;
    attr.onerror = OnError;
    const std::string url = t->url;
    auto* a = new Active;
    a->transfer = std::move(t);
    a->started = Clock::now();
    for (const std::string& line : a->transfer->headerLines) {
        const size_t colon = line.find(':');
        a->headers.emplace_back(Trim(std::string_view(line).substr(0, colon)));
        a->headers.emplace_back(Trim(std::string_view(line).substr(colon + 1)));
    }
    for (const std::string& h : a->headers) a->headerPtrs.push_back(h.c_str());
    a->headerPtrs.push_back(nullptr);
    if (a->headers.size() > 0) attr.requestHeaders = a->headerPtrs.data();
    if (a->transfer->method != "GET") {
        attr.requestData = a->transfer->body.data();
        attr.requestDataSize = a->transfer->body.size();
    }
    attr.userData = a;
    Running().push_back(a);
    emscripten_fetch_t* f = emscripten_fetch(&attr, url.c_str());
    // A fetch refused at once has already been delivered (and `a` freed).
    auto& running = Running();
    if (std::find(running.begin(), running.end(), a) != running.end()) a->fetch = f;
}

void net_detail::WakeTransport() {
    // Closing a running fetch aborts it; its error handler then delivers the cancelled transfer.
    std::vector<emscripten_fetch_t*> cancelled;
    for (Active* a : Running())
        if (a->transfer && a->transfer->cancelled && a->fetch && !a->closing) {
            a->closing = true;
            cancelled.push_back(a->fetch);
        }
    for (emscripten_fetch_t* f : cancelled)
        emscripten_fetch_close(f);
}

} // namespace platform
