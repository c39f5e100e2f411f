// Alpha and input switches for a whole UI subtree: pages fade through `alpha` and take touches only
// while `blocksRaycasts` is set.
#pragma once
#include "platform/core/Component.h"

namespace platform {

class CanvasGroup final : public Component {
public:
    float alpha = 1;
    bool blocksRaycasts = true;
    bool interactable = true;
    bool ignoreParentGroups = false;
};

} // namespace platform
