// A hit-test module: the event system asks every enabled module, in the order they were enabled, which
// widgets lie under the pointer.
#pragma once
#include <climits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/UIEvents.h"

namespace platform {

class Camera;

class BaseRaycaster : public Component {
public:
    virtual void Raycast(const PointerEventData& e, std::vector<RaycastResult>& resultAppendList) = 0;
    virtual Camera* eventCamera() const { return nullptr; }
    virtual int sortOrderPriority() const { return INT_MIN; }
    virtual int renderOrderPriority() const { return INT_MIN; }

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace platform
