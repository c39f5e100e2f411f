// The persistent menu system built in code: the controller with its home, settings and leaderboard
// pages, the radius raycast handler and the event-system query. Created when the game scene finds none.
#pragma once
#include "platform/core/Prefab.h"

namespace Zuv {

class UIHandler;

class MenuSystem {
public:
    static const platform::Prefab& Template();
    // The live controller, building the menu system first when there is none.
    static UIHandler* EnsureCreated();
    // Builds a copy of `menuTemplate` (the bootstrapper's menu template); the live controller.
    static UIHandler* Create(const platform::Prefab& menuTemplate);
};

} // namespace Zuv
