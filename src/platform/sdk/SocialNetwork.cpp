#include "platform/sdk/SocialNetwork.h"

#include "platform/sdk/SocialNetworkLocal.h"

namespace platform {

namespace {
std::unique_ptr<SocialNetwork>& Slot() {
    static std::unique_ptr<SocialNetwork> client;
    return client;
}
} // namespace

SocialNetwork& SocialNetwork::Get() {
    auto& s = Slot();
    if (!s) s = std::make_unique<SocialNetworkLocal>();
    return *s;
}

void SocialNetwork::Set(std::unique_ptr<SocialNetwork> client) {
    Slot() = std::move(client);
}

} // namespace platform
