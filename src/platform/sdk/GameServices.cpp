#include "platform/sdk/GameServices.h"

#include "platform/sdk/GameServicesLocal.h"

namespace platform {

namespace {
std::unique_ptr<GameServices>& Slot() {
    static std::unique_ptr<GameServices> services;
    return services;
}
} // namespace

GameServices& GameServices::Get() {
    auto& s = Slot();
    if (!s) s = std::make_unique<GameServicesLocal>();
    return *s;
}

void GameServices::Set(std::unique_ptr<GameServices> services) {
    Slot() = std::move(services);
}

} // namespace platform
