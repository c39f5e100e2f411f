// Base of components that collect their child parts once, as an editor refresh would when they are
// authored. Here the recipe that builds them (or their first use) runs that refresh.
#pragma once
#include "platform/core/Component.h"

namespace Zuv {

class ZuvOnValidate : public platform::Component {
public:
    bool m_validate = true; // the one-shot refresh has not run yet

    void Validate() {
        if (!m_validate) return;
        m_validate = false;
        OnValidate();
    }

protected:
    virtual void OnValidate() {}
};

} // namespace Zuv
