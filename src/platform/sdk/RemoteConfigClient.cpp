#include "platform/sdk/RemoteConfigClient.h"

#include "platform/sdk/RemoteConfigLocal.h"

namespace platform {

namespace {
std::unique_ptr<RemoteConfigClient>& Slot() {
    static std::unique_ptr<RemoteConfigClient> client;
    return client;
}
} // namespace

RemoteConfigClient& RemoteConfigClient::Get() {
    auto& c = Slot();
    if (!c) c = std::make_unique<RemoteConfigLocal>();
    return *c;
}

void RemoteConfigClient::Set(std::unique_ptr<RemoteConfigClient> client) {
    Slot() = std::move(client);
}

} // namespace platform
