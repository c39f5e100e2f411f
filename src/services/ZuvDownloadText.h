// Downloads a small text (the cross-promotion app list), retrying at once up to 5 attempts.
#pragma once
#include <string>

#include "services/ZuvDownloadBase.h"

namespace Zuv {

class ZuvDownloadText : public ZuvDownloadBase {
public:
    static constexpr size_t MAX_BYTES = 64 * 1024; // a list of a few apps is far below this

    std::string m_text;

    platform::Routine DownLoad(std::string url);

private:
    platform::Routine DownloadFromUrl(std::string url);
};

} // namespace Zuv
