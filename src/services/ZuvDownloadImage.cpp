#include "services/ZuvDownloadImage.h"

#include "platform/core/Log.h"
#include "platform/storage/Files.h"

namespace Zuv {

using namespace platform;

Routine ZuvDownloadImage::DownLoad(std::string sURL, std::string fileName, bool cache) {
    m_result = WAITTING;
    m_nDownloadCounter = 0;
    Log::Info(sURL);
    co_await DownloadImg(std::move(sURL), std::move(fileName), cache);
}

Routine ZuvDownloadImage::DownloadImg(std::string sURL, std::string fileName, bool) {
    for (;;) {
        const std::string path = Files::Join(CacheFolder(), fileName + ".png");
        const bool cached = Files::Exists(path);
        std::vector<uint8_t> bytes;
        bool got = false;
        if (cached) {
            Log::Info(Str("TRYING FROM CACHE ", sURL, "  file ", "file://", path));
            if (auto b = Files::ReadAllBytes(path)) {
                Touch(path);
                bytes = std::move(*b);
                got = true;
            }
        } else {
            auto t = Request(sURL, MAX_BYTES);
            co_await WaitUntil([p = t.get()] { return p->done; });
            if (t->response.ok()) {
                bytes.assign(t->response.body.begin(), t->response.body.end());
                got = true;
            }
        }
        if (got) {
            if (auto tex = Texture::FromImage(bytes)) {
                m_texture = std::move(tex);
                if (!cached) {
                    Log::Info(Str("SAVING DOWNLOAD  ", sURL, " to ", path));
                    if (WriteCacheFile(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()},
                                       nullptr))
                        Log::Info(Str("SAVING DONE  ", sURL, " to ", path));
                }
                m_result = SUCCESS;
                co_return;
            }
            // A cached file that is not an image would fail every attempt: the next one asks the network.
            if (cached) Files::Delete(path);
        }
        if (!RetryAfterFailure()) co_return;
    }
}

} // namespace Zuv
