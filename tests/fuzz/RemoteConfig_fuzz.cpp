// Feeds arbitrary bytes to the remote settings' reader: it never throws or crashes, and what it takes
// is always a 32-bit integer of an object it accepted.
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "platform/sdk/RemoteConfigJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::RemoteConfigValues out;
    std::string why;
    const bool ok =
        platform::ParseRemoteConfig(std::string_view(reinterpret_cast<const char*>(data), size), out, why);
    if (ok != why.empty()) std::abort(); // refusals say why, acceptances do not
    if (!ok && !out.values.empty()) std::abort();
    for (const auto& [key, v] : out.values)
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) std::abort();
    return 0;
}
