/*
 * Supplies the steps the downloaders build their retry loops from: locating the shared cache,
 * starting a request, counting failures, and storing a file under its final name. A loop polls the
 * transfer returned by Request, passes the body to WriteCacheFile, and calls RetryAfterFailure
 * when an attempt yields nothing usable. File modification times serve as the record of last use:
 * Touch renews them and TrimCache deletes by them, so a cache hit must be touched to count as
 * recent.
 */
#include "services/ZuvDownloadBase.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/core/Log.h"
#include "platform/storage/Files.h"
#include "platform/storage/Paths.h"

namespace Zuv {

using namespace platform;

namespace {
constexpr const char* PRODUCT_NAME = "Vorlix";
}

std::string ZuvDownloadBase::CacheFolder() {
    std::string dir = Paths::PersistentDataPath();
    // A trailing separator would make filename() empty and defeat the product-name test below. For
    // the platform default, "/data/Vorlix/" becomes "/data/Vorlix" and then "/data"; the size test
    // keeps a bare "/" intact.
    while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\'))
        dir.pop_back();
    // Only the platform's own folder, named after the product, gives way to the maker's folder above it
    // that the maker's apps share; a folder the player chose holds its own cache.
    if (Paths::DataPathIsPlatformDefault()) {
        const std::filesystem::path p(dir);
        if (p.filename() == PRODUCT_NAME && p.has_parent_path()) dir = p.parent_path().string();
    }
    if (dir.empty()) return std::string(1, '.');
    Files::CreateDirectories(dir);
    return dir;
}

void ZuvDownloadBase::TrimCache(const std::string& keep) {
    namespace fs = std::filesystem;
    struct Entry {
        fs::path path;
        fs::file_time_type time;
        uintmax_t bytes;
    };
    std::vector<Entry> files;
    std::error_code ec;
    for (auto it = fs::directory_iterator(CacheFolder(), ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Only finished videos and images count; the saved app list and ".part" files don't match,
        // so they are neither measured nor deleted.
        const bool cached =
            name.rfind(CACHE_PREFIX, 0) == 0 && (name.ends_with(".mp4") || name.ends_with(".png"));
        if (!cached || !it->is_regular_file(ec)) continue;
        files.push_back({it->path(), it->last_write_time(ec), it->file_size(ec)});
    }
    std::sort(files.begin(), files.end(), [](const Entry& a, const Entry& b) { return a.time < b.time; });
    uintmax_t total = 0;
    for (const Entry& e : files)
        total += e.bytes;
    size_t count = files.size();
    // Goes from oldest to newest until both limits hold: 14 small files lose the two oldest. The
    // kept file still counts towards both totals, and a file that can't be removed stays counted,
    // so the next oldest is tried instead.
    for (const Entry& e : files) {
        if (count <= MAX_CACHE_FILES && total <= MAX_CACHE_BYTES) break;
        // Path comparison is by spelling, so keep has to be written as CacheFolder() joined with
        // the file name.
        if (e.path == fs::path(keep)) continue;
        if (!fs::remove(e.path, ec)) continue;
        Log::Info(Str("Cross promotion: dropped the oldest cached file ", e.path.string()));
        --count;
        total -= e.bytes;
    }
}

// The error code overload keeps a failed update from throwing; the file then just keeps its older
// place in the deletion order.
void ZuvDownloadBase::Touch(const std::string& path) {
    std::error_code ec;
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now(), ec);
}

std::shared_ptr<WebTransfer> ZuvDownloadBase::Request(const std::string& url, size_t maxBytes) {
    auto t = std::make_shared<WebTransfer>();
    WebRequestOptions options;
    options.maxBytes = maxBytes;
    options.totalTimeoutMs = 120000; // a video on a slow line
    // The callback holds the transfer weakly: a downloader that goes away drops the request with it.
    t->request = WebRequest::Get(
        url,
        [weak = std::weak_ptr<WebTransfer>(t)](WebResponse& r) {
            if (auto t = weak.lock()) {
                // The response is moved in before done is set, because the waiting routine reads
                // it as soon as it sees done. The transfer owns the request, so a strong pointer
                // in this callback could form a cycle that keeps both alive.
                t->response = std::move(r);
                t->done = true;
            }
        },
        options);
    return t;
}

bool ZuvDownloadBase::RetryAfterFailure() {
    // Failures one to four raise the counter from 0 to 4 and allow another try; the fifth finds 4
    // > 3 and ends with FAILED. The counter must be reset before each new address.
    if (m_nDownloadCounter > 3) {
        m_result = FAILED;
        return false;
    }
    ++m_nDownloadCounter;
    return true;
}

bool ZuvDownloadBase::WriteCacheFile(const std::string& path, std::string_view bytes,
                                     bool (*check)(const std::string&)) {
    const std::string temp = path + ".part";
    if (!Files::WriteAllText(temp, bytes)) return false;
    // The check runs first, so a refused file is never renamed; the temporary file sits in the
    // same folder, which makes the rename a move within one directory.
    if ((check && !check(temp)) || std::rename(temp.c_str(), path.c_str()) != 0) {
        Files::Delete(temp);
        return false;
    }
    return true;
}

} // namespace Zuv
