/*
 * Hands out the process's attribution client, the desktop one by default, and turns an accepted
 * start into log events. SetDevKey and SetAppId have to come before Start, which otherwise warns
 * and returns without marking itself started, so a later call can still succeed.
 */
#include "platform/sdk/Attribution.h"

#include "platform/core/Log.h"
#include "platform/core/ServiceSlot.h"
#include "platform/sdk/AnalyticsLog.h"
#include "platform/sdk/AttributionLocal.h"
#include "platform/storage/Prefs.h"

namespace platform {

Attribution& Attribution::Get() {
    return ServiceSlot<Attribution>::Get([] { return std::make_unique<AttributionLocal>(); });
}

void Attribution::Set(std::unique_ptr<Attribution> client) {
    ServiceSlot<Attribution>::Set(std::move(client));
}

void AttributionLocal::Start(const std::string& devKey, const std::string& callbackObject) {
    if (m_started) return;
    if (devKey.empty() || devKey != m_devKey) {
        Log::Warning("Attribution: no developer key or a different one at start; nothing is reported");
        return;
    }
    if (m_appId.empty()) {
        Log::Warning("Attribution: no application id; nothing is reported");
        return;
    }
    m_started = true;
    m_callbackObject = callbackObject;
    const AnalyticsLog::Params params{{"app_id", m_appId}};
    // The preference is set after the append succeeds, so a failed write leaves the install to be
    // reported in a later session.
    if (Prefs::GetInt(INSTALLED_KEY, 0) != 1 &&
        AnalyticsLog::Append("attribution", "install", std::nullopt, params))
        Prefs::SetInt(INSTALLED_KEY, 1);
    AnalyticsLog::Append("attribution", "launch", std::nullopt, params);
    Log::Info(Str("Attribution: started for ", m_appId));
}

} // namespace platform
