// Boots the remote-configuration client once per process: collects the defaults, checks the client's
// dependencies, hands it the defaults and starts the fetch one second of game time later.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "platform/core/Component.h"

namespace Zuv {

class FiBManager : public platform::Component {
public:
    static inline FiBManager* instance = nullptr;
    // The session's defaults collected for the client; the first registration of a key wins.
    static std::map<std::string, int32_t>& RemoteConfigDefaults();

    int32_t dependencyStatus = 7; // the client's dependency status; 0 means available

    static void AddDefaultRemoteCfg(const std::string& key, int32_t value);
    static void OnRemoteCfgComplete(bool success);
    // Forgets the process-wide state (tests make one engine per case).
    static void ResetStatics();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    virtual void PreSetupRemote();
    virtual void InitializeRemote();
    void FetchData();
};

} // namespace Zuv
