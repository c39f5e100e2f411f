/*
 * Blends a transform between two places recorded once, using a smoothed factor that the owning
 * page advances through OnUpdate.
 */
#include "ui/UIMovHelper.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace Zuv {

using namespace platform;

void UIMovHelper::Awake() {
    SetUpPlaces();
}

void UIMovHelper::SetUpPlaces() {
    // Recording again after a slide would take the moved position for the shown place.
    if (m_bSetUp) return;
    m_vOrgPosition = m_vOrgHidePosition = transform().localPosition();
    // The marker is an offset: shown at y 100 with the marker at -300, the hidden place is y -200.
    if (Transform* marker = transform().Find("markerOut"))
        m_vOrgHidePosition = m_vOrgPosition + marker->localPosition();
    m_bSetUp = true;
}

void UIMovHelper::Reset() {
    transform().SetLocalPosition(GetOrgHidePosition());
    m_fTransitionFactor = 0;
}

void UIMovHelper::OnUpdate() {
    OnUpdate(Time().deltaTime);
}

void UIMovHelper::OnUpdate(float dt) {
    m_fTransitionFactor =
        Mathf::SmoothDamp(m_fTransitionFactor, m_bHide ? 0.f : 1.f, m_fVelocity, m_fSmoothDampTime, dt);
    Vector3 hidden = GetOrgHidePosition();
    transform().SetLocalPosition(m_vOrgPosition + (hidden - m_vOrgPosition) * (1 - m_fTransitionFactor));
}

} // namespace Zuv
