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

bool ZuvDownloadBase::RetryAfterFailure() {
    if (m_nDownloadCounter > 3) {
        m_result = FAILED;
        return false;
    }
    ++m_nDownloadCounter;
    return true;
}

bool ZuvDownloadBase::WriteCacheFile(const std::string& path, const std::vector<uint8_t>& bytes,
                                     bool (*check)(const std::string&)) {
    const std::string temp = path + ".part";
    if (!Files::WriteAllBytes(temp, bytes)) return false;
    if ((check && !check(temp)) || std::rename(temp.c_str(), path.c_str()) != 0) {
        Files::Delete(temp);
        return false;
    }
    return true;
}

} // namespace Zuv
