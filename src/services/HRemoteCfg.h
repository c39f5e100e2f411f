// Talks to the remote-configuration client: hands it the defaults, starts a fetch that always goes to
// the server, and on the result activates, logs and copies the values into the preferences.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "platform/sdk/RemoteConfigClient.h"

namespace Zuv {

class HRemoteCfg {
public:
    // The current engine's: from the start of a fetch until its result was handled.
    static bool& IsPending();

    static void Initialize(const std::map<std::string, int32_t>& defaults);
    static void FetchData();
    static void FetchComplete(platform::FetchTaskState state);
};

} // namespace Zuv
