// Downloads a promotional video into the cache folder as "<fileName>.mp4", or takes the cached file
// without any network access. A download is checked to open as a video before it takes the cache name.
#pragma once
#include <string>

#include "services/ZuvDownloadBase.h"

namespace Zuv {

class ZuvDownloadVideo : public ZuvDownloadBase {
public:
    static constexpr size_t MAX_BYTES = 32 * 1024 * 1024;

    std::string m_videoClipPath;

    // `cache` has no effect: the file cache is always used.
    platform::Routine DownLoad(std::string sURL, std::string fileName, bool cache);

private:
    platform::Routine DownloadImg(std::string sURL, std::string fileName, bool cache);
};

} // namespace Zuv
