/*
 * Downloads over libcurl away from the caller's thread and reports through a shared WebTransfer.
 * Get returns at once; the worker fills in body, status and error and sets done last, so a caller
 * waits for done before reading the rest. Get also clears out finished transfers before it adds
 * another. Slot holds the client in use, which Instance creates when there is none.
 */
#include "services/PromoWeb.h"

#include <curl/curl.h>

#include <list>
#include <mutex>
#include <thread>

#include "platform/device/Device.h"

namespace Zuv {

namespace {

// libcurl on one worker thread per transfer; the threads are joined when the client goes (a closing
// game aborts what is still running).
class CurlWeb final : public PromoWeb {
public:
    CurlWeb() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlWeb() override {
        // Set before the joins: Progress reads it and stops curl, or closing would wait for the
        // downloads to end.
        m_closing = true;
        for (std::thread& t : m_threads)
            t.join();
    }

    std::shared_ptr<WebTransfer> Get(const std::string& url, size_t maxBytes) override {
        auto t = std::make_shared<WebTransfer>();
        // Offline gives a transfer that has already failed, with no thread started.
        if (platform::Device::Get().offline()) {
            t->error = "offline";
            t->done = true;
            return t;
        }
        std::lock_guard<std::mutex> guard(m_lock);
        Reap();
        // The thread shares ownership of the transfer, so a caller may drop its own pointer. It
        // also uses this client, which the joins in the destructor keep alive long enough.
        m_threads.emplace_back([this, t, url, maxBytes] { Run(*t, url, maxBytes); });
        m_running.push_back(t);
        return t;
    }

private:
    struct Sink {
        WebTransfer* t;
        size_t cap;
        bool overflow = false;
    };

    static size_t Write(char* data, size_t size, size_t n, void* user) {
        auto* sink = static_cast<Sink*>(user);
        const size_t bytes = size * n;
        // Checked before the append: with a cap of 100 and 90 stored, 10 more bytes fit, while 20
        // more are refused whole.
        if (sink->t->body.size() + bytes > sink->cap) {
            sink->overflow = true;
            return 0; // aborts the transfer
        }
        sink->t->body.insert(sink->t->body.end(), data, data + bytes);
        return bytes;
    }

    static int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        return static_cast<CurlWeb*>(user)->m_closing ? 1 : 0;
    }

    void Run(WebTransfer& t, const std::string& url, size_t maxBytes) {
        Sink sink{&t, maxBytes};
        CURL* curl = curl_easy_init();
        char err[CURL_ERROR_SIZE] = {};
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,file");
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"); // a redirect never reads a file
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
        // Turns HTTP answers of 400 and above into errors, so an error page is not taken for the
        // file.
        curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L); // a stalled server gives up after 20 s
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 20L);
        // This refuses a size known beforehand; Write enforces the cap when none was announced.
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
        // Needed with several threads, as libcurl's timeouts could otherwise use signals.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CurlWeb::Write);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &CurlWeb::Progress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
        // Without this, curl would not call Progress and closing could not stop a transfer.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, err);
        const CURLcode rc = curl_easy_perform(curl);
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &t.status);
        curl_easy_cleanup(curl);
        // Tested first, because curl itself reports the refused write only as a general write
        // error.
        if (sink.overflow || rc == CURLE_FILESIZE_EXCEEDED) {
            t.error = "response above " + std::to_string(maxBytes) + " bytes";
        } else if (rc != CURLE_OK) {
            t.error = err[0] ? err : curl_easy_strerror(rc);
        } else {
            t.ok = true;
        }
        // A failed transfer may have stored part of the file, which is dropped here.
        if (!t.ok) t.body.clear();
        t.done = true;
    }

    // Joins the threads of finished transfers (under m_lock).
    void Reap() {
        auto thread = m_threads.begin();
        for (auto it = m_running.begin(); it != m_running.end();) {
            if ((*it)->done) {
                // The worker has set done as its last step, so this join is short.
                thread->join();
                thread = m_threads.erase(thread);
                it = m_running.erase(it);
            } else {
                ++it;
                ++thread;
            }
        }
    }

    std::mutex m_lock;
    std::list<std::thread> m_threads; // in step with m_running
    std::list<std::shared_ptr<WebTransfer>> m_running;
    std::atomic<bool> m_closing{false};
};

std::unique_ptr<PromoWeb>& Slot() {
    static std::unique_ptr<PromoWeb> web;
    return web;
}

} // namespace

PromoWeb& PromoWeb::Instance() {
    auto& w = Slot();
    if (!w) w = std::make_unique<CurlWeb>();
    return *w;
}

void PromoWeb::Set(std::unique_ptr<PromoWeb> web) {
    // Replacing a CurlWeb destroys it, which aborts and joins its transfers; after a null, the
    // next Instance call makes a new one.
    Slot() = std::move(web);
}

} // namespace Zuv
