// What the cross-promotion downloaders need of the network: one GET at a time, answered off the main
// thread and polled by the frame loop, with a cap on the response size. The desktop side runs libcurl
// on a worker thread; tests may put their own in place.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Zuv {

// One request in flight. The worker fills the result fields, then sets `done`; the frame loop reads
// them only once `done` is true.
struct WebTransfer {
    std::atomic<bool> done{false};
    bool ok = false;   // a complete 2xx response within the size cap
    long status = 0;   // HTTP status, 0 without a response
    std::string error; // why it failed
    std::vector<uint8_t> body;
};

class PromoWeb {
public:
    virtual ~PromoWeb() = default;
    virtual std::shared_ptr<WebTransfer> Get(const std::string& url, size_t maxBytes) = 0;

    static PromoWeb& Instance(); // the libcurl client unless a test set another
    static void Set(std::unique_ptr<PromoWeb> web);
};

} // namespace Zuv
