// Desktop stand-in for the install-attribution client: an "install" event once per data folder and a
// "launch" event per start, appended to the analytics log. The developer key is checked, never written.
#pragma once
#include <string>

#include "platform/sdk/Attribution.h"

namespace platform {

class AttributionLocal : public Attribution {
public:
    static constexpr const char* INSTALLED_KEY = "ATTRIBUTION_LOCAL_INSTALLED"; // preference, 1 once reported

    void SetDevKey(const std::string& devKey) override { m_devKey = devKey; }
    void SetAppId(const std::string& appId) override { m_appId = appId; }
    void Start(const std::string& devKey, const std::string& callbackObject) override;

    bool started() const { return m_started; }
    const std::string& callbackObject() const { return m_callbackObject; }

private:
    std::string m_devKey, m_appId, m_callbackObject;
    bool m_started = false;
};

} // namespace platform
