/*
 * Adds the ads handler's start-up to the setup that runs before the client is initialised, and
 * creates the manager on demand.
 */
#include "services/GFiBManager.h"

#include "platform/core/GameObject.h"
#include "services/ZuvAdsHandler.h"
#include "progress/ZuvRemoteCfgs.h"

namespace Zuv {

void GFiBManager::PreSetupRemote() {
    ZuvRemoteCfgs::AddToRemote(&FiBManager::AddDefaultRemoteCfg);
    ZuvAdsHandler::Initialize();
}

void GFiBManager::Initialize() {
    if (instance) return;
    platform::GameObject::Create("GFiBManager")->AddComponent<GFiBManager>();
}

} // namespace Zuv
