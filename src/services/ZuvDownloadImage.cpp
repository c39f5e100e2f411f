/*
 * Turns an image address into a texture, from the cache when the file exists and from the network
 * otherwise. DownLoad resets the result state and awaits DownloadImg, whose loop ends with SUCCESS
 * or with its attempts spent. Each attempt gets its bytes, decodes them on a worker thread and
 * stores downloaded ones, while the coroutine polls once per frame and alone changes the
 * component's members.
 */
#include "services/ZuvDownloadImage.h"

#include <chrono>
#include <future>

#include "platform/core/Log.h"
#include "platform/storage/Files.h"

namespace Zuv {

using namespace platform;

Routine ZuvDownloadImage::DownLoad(std::string sURL, std::string fileName, bool cache) {
    // Resets both values so a reused component gets its full number of attempts. m_texture isn't
    // cleared, so after a failure it still holds the earlier picture.
    m_result = WAITTING;
    m_nDownloadCounter = 0;
    Log::Info(sURL);
    co_await DownloadImg(std::move(sURL), std::move(fileName), cache);
}

Routine ZuvDownloadImage::DownloadImg(std::string sURL, std::string fileName, bool) {
    for (;;) {
        const std::string path = Files::Join(CacheFolder(), fileName + ".png");
        // Looked up on every attempt, so once a bad cached file has been deleted the next pass
        // goes to the network.
        const bool cached = Files::Exists(path);
        std::shared_ptr<WebTransfer> t;
        if (cached) {
            Log::Info(Str("TRYING FROM CACHE ", sURL, "  file ", "file://", path));
            Touch(path);
        } else {
            t = Request(sURL, MAX_BYTES);
            co_await WaitUntil([p = t.get()] { return p->done; });
        }
        if (cached || t->response.ok()) {
            if (!cached) Log::Info(Str("SAVING DOWNLOAD  ", sURL, " to ", path));
            // Reading, decoding and writing an image of megabytes would hold a frame: a worker does them.
            struct Done {
                std::shared_ptr<Texture> texture;
                bool saved = false;
            };
            // The lambda holds copies of t and path, and touches no member, so the response
            // outlives the worker's use of it. A future from std::async blocks in its destructor,
            // so dropping this coroutine early waits for the worker.
            auto work = std::async(std::launch::async, [t, path, cached] {
                Done d;
                std::vector<uint8_t> bytes;
                if (cached) {
                    if (auto b = Files::ReadAllBytes(path)) bytes = std::move(*b);
                } else {
                    bytes.assign(t->response.body.begin(), t->response.body.end());
                }
                d.texture = Texture::FromImage(bytes);
                // Bytes are stored only after they decode, which is why WriteCacheFile needs no
                // check of its own here.
                if (d.texture && !cached)
                    d.saved = WriteCacheFile(
                        path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, nullptr);
                return d;
            });
            co_await WaitUntil(
                [p = &work] { return p->wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
            Done done = work.get();
            // A decoded texture is enough for SUCCESS; if saving failed, the picture is still
            // delivered and the cache isn't trimmed.
            if (done.texture) {
                m_texture = std::move(done.texture);
                if (done.saved) {
                    Log::Info(Str("SAVING DONE  ", sURL, " to ", path));
                    TrimCache(path);
                }
                m_result = SUCCESS;
                co_return;
            }
            // A cached file that is not an image would fail every attempt: the next one asks the network.
            if (cached) Files::Delete(path);
        }
        // A bad cached file costs an attempt too: it uses the first of five and leaves four for
        // the network.
        if (!RetryAfterFailure()) co_return;
    }
}

} // namespace Zuv
