// Base of components that react when the window changes size (the camera fits its view).
#pragma once
#include "platform/core/Component.h"

namespace Zuv {

class OnScreenResize : public platform::Component {
public:
    // Runs on every UI-event pass of the frame; the engine calls Update once per frame for it.
    void Update() override;
    virtual void OnResize();
    void ResetMe() { m_nLastScreenWith = m_nLastScreenHeight = -1; }

protected:
    int m_nLastScreenWith = -1;
    int m_nLastScreenHeight = -1;
};

} // namespace Zuv
