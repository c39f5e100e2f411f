// Base of components that collect their references on creation (pages, snap-list items); SetUpS
// re-collects them for a whole tree.
#pragma once
#include "platform/core/Component.h"

namespace platform {
class GameObject;
}

namespace Zuv {

class PreSet : public platform::Component {
public:
    void Awake() override { SetUp(false); }
    virtual void SetUp(bool /*editor*/) {}
    // SetUp(true) on every PreSet under `obj` (inactive ones too), or on every active one when null.
    static void SetUpS(platform::GameObject* obj);
};

} // namespace Zuv
