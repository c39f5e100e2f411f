/*
 * Provides a local path to a video, downloading it only when the cache lacks the file. DownLoad
 * resets the state and awaits DownloadImg, which either accepts an existing file at once or
 * requests, writes and probes a new one. m_videoClipPath keeps its old value through a failed
 * download, so callers must test IsSuccess before reading it.
 */
#include "services/ZuvDownloadVideo.h"

#include <chrono>
#include <future>

#include "platform/core/Log.h"
#include "platform/storage/Files.h"
#include "platform/video/VideoDecoder.h"

namespace Zuv {

using namespace platform;

namespace {
// Runs on the temporary ".part" file inside WriteCacheFile, on the worker thread, with a decoder
// of its own that is gone when the function returns.
bool OpensAsVideo(const std::string& path) {
    VideoDecoder decoder;
    return decoder.Open(path);
}
} // namespace

Routine ZuvDownloadVideo::DownLoad(std::string sURL, std::string fileName, bool cache) {
    m_result = WAITTING;
    m_nDownloadCounter = 0;
    Log::Info(sURL);
    co_await DownloadImg(std::move(sURL), std::move(fileName), cache);
}

Routine ZuvDownloadVideo::DownloadImg(std::string sURL, std::string fileName, bool) {
    for (;;) {
        const std::string path = Files::Join(CacheFolder(), fileName + ".mp4");
        // Existence is enough here, since files are probed before they take this name; one that
        // later fails in playback is removed through the handler's OnVideoBroken.
        if (Files::Exists(path)) {
            Touch(path);
            m_videoClipPath = path;
            m_result = SUCCESS;
            co_return;
        }
        auto t = Request(sURL, MAX_BYTES);
        co_await WaitUntil([p = t.get()] { return p->done; });
        if (t->response.ok()) {
            Log::Info(Str("SAVING DOWNLOAD  ", sURL, " to ", path));
            // Writing a clip of tens of megabytes and probing it would hold a frame: a worker does both.
            auto written = std::async(std::launch::async, [t, path] {
                // The captured t keeps the response body alive, as WriteCacheFile gets only a view
                // of it.
                return WriteCacheFile(path, t->response.body, &OpensAsVideo);
            });
            co_await WaitUntil(
                [p = &written] { return p->wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
            if (written.get()) {
                // Trimming comes after the rename, so the new file counts towards the limits, and
                // passing its path keeps it from being deleted.
                TrimCache(path);
                Log::Info(Str("SAVING DONE  ", sURL, " to ", path));
                m_videoClipPath = path;
                m_result = SUCCESS;
                co_return;
            }
            Log::Warning(Str("not a playable video: ", sURL));
        }
        // A body that arrives but isn't accepted counts like a network failure, so such an address
        // can be downloaded up to five times.
        if (!RetryAfterFailure()) co_return;
    }
}

} // namespace Zuv
