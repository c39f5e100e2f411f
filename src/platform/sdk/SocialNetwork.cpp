/*
 * Keeps the process's social-network client in a service slot, whose factory makes the desktop
 * client unless Set supplied another.
 */
#include "platform/sdk/SocialNetwork.h"

#include "platform/core/ServiceSlot.h"
#include "platform/sdk/SocialNetworkLocal.h"

namespace platform {

SocialNetwork& SocialNetwork::Get() {
    return ServiceSlot<SocialNetwork>::Get([] { return std::make_unique<SocialNetworkLocal>(); });
}

void SocialNetwork::Set(std::unique_ptr<SocialNetwork> client) {
    ServiceSlot<SocialNetwork>::Set(std::move(client));
}

} // namespace platform
