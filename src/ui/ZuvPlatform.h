// Marks an object as belonging to one phone platform: iOS-only objects switch themselves off here.
// Not reached by the game's flow (see docs/unreached.md); it would serve objects shown on one phone
// platform only, in an iOS build.
#pragma once
#include "platform/core/GameObject.h"

namespace Zuv {

class ZuvPlatform final : public platform::Component {
public:
    enum class OS { Invalid = 0, iOS = 1, Android = 2 };
    OS m_osType = OS::Invalid;

    void Awake() override {
        if (m_osType == OS::iOS) gameObject().SetActive(false);
    }
};

} // namespace Zuv
