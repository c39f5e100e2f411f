/*
 * Holds the process's one remote-config client in a ServiceSlot: Get makes a RemoteConfigLocal
 * when none was set, and Set hands over ownership.
 */
#include "platform/sdk/RemoteConfigClient.h"

#include "platform/core/ServiceSlot.h"
#include "platform/sdk/RemoteConfigLocal.h"

namespace platform {

RemoteConfigClient& RemoteConfigClient::Get() {
    return ServiceSlot<RemoteConfigClient>::Get([] { return std::make_unique<RemoteConfigLocal>(); });
}

void RemoteConfigClient::Set(std::unique_ptr<RemoteConfigClient> client) {
    ServiceSlot<RemoteConfigClient>::Set(std::move(client));
}

} // namespace platform
