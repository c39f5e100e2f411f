// Slides a part of a page between its shown place and an off-screen place (its "markerOut" child),
// stepped by the page every frame.
#pragma once
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace Zuv {

class UIMovHelper final : public platform::Component {
public:
    bool m_bHide = false;
    float m_fTransitionFactor = 0; // 0 at the hidden place, 1 at the shown place
    float m_fVelocity = 0;
    float m_fSmoothDampTime = 0.25f;
    float m_fMaxSpeed = 1000; // kept; the slide runs without a speed limit
    platform::Vector3 m_vOrgPosition{0};
    platform::Vector3 m_vOrgHidePosition{0};

    void Show(bool bShow) { m_bHide = !bShow; }
    bool IsShowing() const { return !m_bHide; }
    void Reset();
    void OnUpdate();
    void OnUpdate(float dt);
    platform::Vector3 GetOrgHidePosition() const { return m_vOrgHidePosition * m_dir; }
    platform::Vector3 Dir() const { return m_dir; }
    void SetDir(platform::Vector3 d) { m_dir = d; }

    void Awake() override;
    void SetUpPlaces();

private:
    platform::Vector3 m_dir{1, 1, 1};
    bool m_bSetUp = false;
};

} // namespace Zuv
