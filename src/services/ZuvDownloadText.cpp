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
        co_await WaitUntil([t] { return t->done.load(); });
        if (t->ok) {
            m_text.assign(t->body.begin(), t->body.end());
            m_result = SUCCESS;
            co_return;
        }
        if (!RetryAfterFailure()) co_return;
    }
}

} // namespace Zuv
