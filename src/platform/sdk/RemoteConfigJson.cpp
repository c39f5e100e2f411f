/*
 * Turns a response body into settings, sorting each member by IsInt32 into the values or the
 * skipped names.
 */
#include "platform/sdk/RemoteConfigJson.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace platform {

namespace {
constexpr size_t MAX_KEY_IN_MESSAGE = 64;

bool IsInt32(const nlohmann::json& v) {
    // Unsigned values are tested first, as a huge one would wrap when read as int64_t. 2147483647
    // passes, 2147483648 does not.
    if (v.is_number_unsigned()) return v.get<uint64_t>() <= uint64_t(std::numeric_limits<int32_t>::max());
    if (!v.is_number_integer()) return false;
    const int64_t i = v.get<int64_t>();
    return i >= std::numeric_limits<int32_t>::min() && i <= std::numeric_limits<int32_t>::max();
}
} // namespace

bool ParseRemoteConfig(std::string_view body, RemoteConfigValues& out, std::string& why) {
    out = {};
    // The last argument turns exceptions off; bad input yields a discarded document instead.
    nlohmann::json doc = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
    if (doc.is_discarded()) {
        why = "the answer is not JSON";
        return false;
    }
    if (!doc.is_object()) {
        why = "the answer is not a JSON object";
        return false;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        // A number written with a fraction, such as 3.0, is skipped too.
        if (IsInt32(it.value()))
            out.values[it.key()] = it.value().get<int64_t>();
        else
            out.skipped += (out.skipped.empty() ? "" : ", ") + it.key().substr(0, MAX_KEY_IN_MESSAGE);
    }
    return true;
}

} // namespace platform
