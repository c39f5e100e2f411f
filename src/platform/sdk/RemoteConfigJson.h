// Reads the remote settings' answer: one JSON object whose 32-bit integer members are taken and whose
// other members are named as skipped. Anything that is not a JSON object is refused.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace platform {

struct RemoteConfigValues {
    std::map<std::string, int64_t> values;
    std::string skipped; // keys of members that are not 32-bit integers, comma separated
};

// False (and `why` set) when the body is not a JSON object.
bool ParseRemoteConfig(std::string_view body, RemoteConfigValues& out, std::string& why);

} // namespace platform
