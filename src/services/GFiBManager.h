// The game's remote-configuration manager: also makes sure the ads handler exists, since the pacing it
// applies reads the settings this manager fetches.
#pragma once
#include "services/FiBManager.h"

namespace Zuv {

class GFiBManager : public FiBManager {
public:
    void Awake() override { FiBManager::Awake(); }
    void Start() override { FiBManager::Start(); }
    void PreSetupRemote() override;

    // Creates the manager on its own persistent object unless one exists.
    static void Initialize();
};

} // namespace Zuv
