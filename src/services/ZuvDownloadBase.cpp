#include "services/ZuvDownloadBase.h"

#include <cstdio>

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
    for (size_t at; (at = dir.find(PRODUCT_NAME)) != std::string::npos;)
        dir.erase(at, std::char_traits<char>::length(PRODUCT_NAME));
    while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\'))
        dir.pop_back();
    if (dir.empty()) return std::string(1, '.');
    Files::CreateDirectories(dir);
    return dir;
}

std::shared_ptr<WebTransfer> ZuvDownloadBase::Request(const std::string& url, size_t maxBytes) {
    auto t = std::make_shared<WebTransfer>();
    WebRequestOptions options;
    options.maxBytes = maxBytes;
    options.totalTimeoutMs = 120000; // a video on a slow line
    // The callback holds the transfer weakly: a downloader that goes away drops the request with it.
    t->request = WebRequest::Get(
        url,
        [weak = std::weak_ptr<WebTransfer>(t)](const WebResponse& r) {
            if (auto t = weak.lock()) {
                t->response = r;
                t->done = true;
            }
        },
        options);
    return t;
}

bool ZuvDownloadBase::RetryAfterFailure() {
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
    if ((check && !check(temp)) || std::rename(temp.c_str(), path.c_str()) != 0) {
        Files::Delete(temp);
        return false;
    }
    return true;
}

} // namespace Zuv
