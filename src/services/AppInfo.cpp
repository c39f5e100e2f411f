/*
 * Answers store questions about one app by passing its bundle id to the cross-promotion handler.
 */
#include "services/AppInfo.h"

#include "services/ZuvCrossPromotionHandler.h"

namespace Zuv {

std::string AppInfo::GetStoreLink() const {
    return ZuvCrossPromotionHandler::GetStoreLink(m_bundleID);
}

bool AppInfo::IsAppInstalled() {
    // A positive answer is kept; until then each call asks the handler again.
    if (m_installed) return true;
    m_installed = ZuvCrossPromotionHandler::IsAppInstalled(m_bundleID);
    return m_installed;
}

} // namespace Zuv
