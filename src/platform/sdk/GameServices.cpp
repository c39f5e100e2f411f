/*
 * Routes access to the shared game-services client through one ServiceSlot, whose factory builds
 * the desktop version by default.
 */
#include "platform/sdk/GameServices.h"

#include "platform/core/ServiceSlot.h"
#include "platform/sdk/GameServicesLocal.h"

namespace platform {

GameServices& GameServices::Get() {
    return ServiceSlot<GameServices>::Get([] { return std::make_unique<GameServicesLocal>(); });
}

void GameServices::Set(std::unique_ptr<GameServices> services) {
    ServiceSlot<GameServices>::Set(std::move(services));
}

} // namespace platform
