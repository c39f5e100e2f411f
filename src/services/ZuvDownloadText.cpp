/*
 * Fetches a text straight into memory with no file cache: DownLoad clears the previous text and
 * state, then the loop requests until a response is ok or RetryAfterFailure refuses.
 */
#include "services/ZuvDownloadText.h"

namespace Zuv {

using namespace platform;

Routine ZuvDownloadText::DownLoad(std::string url) {
    m_result = WAITTING;
    m_nDownloadCounter = 0;
    m_text.clear();
    co_await DownloadFromUrl(std::move(url));
}

Routine ZuvDownloadText::DownloadFromUrl(std::string url) {
    for (;;) {
        auto t = Request(url, MAX_BYTES);
        co_await WaitUntil([p = t.get()] { return p->done; });
        if (t->response.ok()) {
            // Stored before SUCCESS is set, so a successful result comes with its text.
            m_text = t->response.body;
            m_result = SUCCESS;
            co_return;
        }
        if (!RetryAfterFailure()) co_return;
    }
}

} // namespace Zuv
