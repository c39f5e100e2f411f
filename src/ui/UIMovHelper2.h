// A slide helper that steps itself every frame (parts not driven by a page).
// Not reached by the game's flow (see docs/unreached.md); it would serve sliding parts that no page drives.
#pragma once
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace Zuv {

class UIMovHelper2 final : public platform::Component {
public:
    bool m_bHide = false;
    float m_fTransitionFactor = 0;
    float m_fVelocity = 0;
    float m_fSmoothDampTime = 0.25f;
    float m_fMaxSpeed = 1000; // kept; unused
    platform::Vector3 m_vOrgPosition{0};
    platform::Vector3 m_vOrgHidePosition{0};

    void Show(bool bShow) { m_bHide = !bShow; }
    void Reset();

    void Awake() override;
    void Update() override;

private:
    bool m_bSetUp = false;
};

} // namespace Zuv
