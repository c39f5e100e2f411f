/*
 * Records a shown and a hidden place in Awake, then moves between them in its own Update.
 */
#include "ui/UIMovHelper2.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace Zuv {

using namespace platform;

void UIMovHelper2::Awake() {
    // A second run would record a displaced position as the shown place.
    if (m_bSetUp) return;
    m_vOrgPosition = m_vOrgHidePosition = transform().localPosition();
    if (Transform* marker = transform().Find("markerOut")) m_vOrgHidePosition = m_vOrgPosition + marker->localPosition();
    m_bSetUp = true;
}

void UIMovHelper2::Reset() {
    transform().SetLocalPosition(m_vOrgHidePosition);
    m_fTransitionFactor = 0;
}

void UIMovHelper2::Update() {
    m_fTransitionFactor = Mathf::SmoothDamp(m_fTransitionFactor, m_bHide ? 0.f : 1.f, m_fVelocity,
                                            m_fSmoothDampTime, Time().deltaTime);
    // At factor 0.25 the part still stands three quarters of the way towards the hidden place.
    transform().SetLocalPosition(m_vOrgPosition + (m_vOrgHidePosition - m_vOrgPosition) * (1 - m_fTransitionFactor));
}

} // namespace Zuv
