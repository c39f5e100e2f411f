// The install-attribution client as the game sees it: given the developer key and the application id,
// then started; it reports the install once and every launch. The game reads none of its answers.
#pragma once
#include <memory>
#include <string>

namespace platform {

class Attribution {
public:
    virtual ~Attribution() = default;
    virtual void SetDevKey(const std::string& devKey) = 0;
    virtual void SetAppId(const std::string& appId) = 0;
    // Starts tracking; `callbackObject` names the scene object that would receive the client's answers.
    virtual void Start(const std::string& devKey, const std::string& callbackObject) = 0;

    // The process's client; the desktop stand-in unless one was set.
    static Attribution& Get();
    static void Set(std::unique_ptr<Attribution> client);
};

} // namespace platform
