// What the three cross-promotion downloaders share: the result state, the failed-attempt counter, the
// cache folder and the request a routine waits for. An address is tried at most 5 times.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/net/WebRequest.h"

namespace Zuv {

// One GET a downloader's routine waits for; dropping it aborts the transfer.
struct WebTransfer {
    platform::WebRequest request;
    bool done = false;
    platform::WebResponse response;
};

class ZuvDownloadBase : public platform::Component {
public:
    enum RESULT { WAITTING = 0, SUCCESS = 1, FAILED = 2 };

    RESULT m_result = WAITTING;
    int m_nDownloadCounter = 0; // failed attempts so far

    bool IsWaiting() const { return m_result == WAITTING; }
    bool IsSuccess() const { return m_result == SUCCESS; }
    bool IsFailed() const { return m_result == FAILED; }

    // The persistent data folder with the product's name taken out, so the maker's apps share one
    // cache where the folder is named after the product. Created when missing.
    static std::string CacheFolder();

    // The cache holds at most this many videos and images, and this many bytes of them; the oldest
    // (by last use) go first.
    static constexpr size_t MAX_CACHE_FILES = 12;
    static constexpr uintmax_t MAX_CACHE_BYTES = 96ull << 20;
    static constexpr const char* CACHE_PREFIX = "crosspromotion_";
    // Drops the oldest cached files until the cache is within its bounds; `keep` is never dropped.
    static void TrimCache(const std::string& keep = {});
    // Marks a cached file as just used.
    static void Touch(const std::string& path);

protected:
    // After a failed attempt: true when another is allowed (and counted), false once the address is
    // spent, with m_result set to FAILED.
    bool RetryAfterFailure();
    // A GET through the game's web client; the routine waits until `done` (set on a later frame). Wait on
    // it through a plain pointer (`[p = t.get()]`): g++ 12 may destroy a lambda inside co_await twice, which
    // a captured shared_ptr does not survive.
    static std::shared_ptr<WebTransfer> Request(const std::string& url, size_t maxBytes);
    // Writes `bytes` next to `path` under a temporary name, lets `check` look at that file, then renames
    // it into place; a half-written or refused download never takes the cache name. Any thread.
    static bool WriteCacheFile(const std::string& path, std::string_view bytes,
                               bool (*check)(const std::string& tempPath));
};

} // namespace Zuv
