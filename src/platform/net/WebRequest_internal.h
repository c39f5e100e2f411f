// What the request queue and its transports share: one transfer's state, and the two calls between them.
// The transport is libcurl on a worker thread on the desktop (CurlTransport.cpp) and the browser's fetch
// in the page (FetchTransport.cpp); the queue, the delivery on the frame loop and the limits' meaning
// are the same for both (WebRequest.cpp).
#pragma once
#include <atomic>
#include <cctype>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/WebRequest.h"

namespace platform {

struct WebRequest::Transfer {
    std::string url;
    std::string method = "GET";
    std::vector<std::string> headerLines; // "Name: value"
    std::string body;
    // The transport's own state for the request's headers, freed with the transfer.
    void* transportHeaders = nullptr;
    void (*freeTransportHeaders)(void*) = nullptr;
    ~Transfer() {
        if (freeTransportHeaders) freeTransportHeaders(transportHeaders);
    }
    WebRequestOptions options;
    Done done;        // main thread only
    int requestFrame; // frame of the Get call; delivery waits for a later one
    std::atomic<bool> cancelled{false};
    bool delivered = false; // main thread only

    // Transport side, handed over with the finished queue's lock.
    WebResponse response;
    bool tooLarge = false;
    char errorBuffer[256] = {}; // the transport's own words on a failure
};

namespace net_detail {

using Transfer = WebRequest::Transfer;

inline constexpr size_t MAX_HEADERS = 64;
inline constexpr size_t MAX_HEADER_LINE = 2048;

inline std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

inline std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// The transport: starts `t` (an allowed address, the device online) and hands it to Deliver once it has
// finished, failed or seen its cancelled flag, from any thread.
void StartTransfer(std::shared_ptr<Transfer> t);
// A transfer was cancelled: the transport may drop it early.
void WakeTransport();
// The queue: a finished transfer waits here for the frame loop.
void Deliver(std::shared_ptr<Transfer> t);

} // namespace net_detail
} // namespace platform
