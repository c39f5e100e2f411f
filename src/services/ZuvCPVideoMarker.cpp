/*
 * Copies this component's transform onto the cross-promotion banner's video holder in each Update,
 * and does nothing while that holder doesn't exist.
 */
#include "services/ZuvCPVideoMarker.h"

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "services/UIZuvCrossPromotionBanner.h"

namespace Zuv {

using namespace platform;

void ZuvCPVideoMarker::Update() {
    Transform* holder = UIZuvCrossPromotionBanner::GetVideoTransform();
    if (!holder) return;
    // The depth is dropped before conversion, so (2, 3, 7) goes to the camera as (2, 3, 0);
    // without a camera that flattened point is used unconverted.
    const Vector3 p = transform().position();
    if (m_canvas && m_canvas->worldCamera)
        holder->SetPosition(m_canvas->worldCamera->WorldToScreenPoint(Vector3(p.x, p.y, 0)));
    else
        holder->SetPosition(Vector3(p.x, p.y, 0));
    holder->SetRotation(transform().rotation());
    holder->SetLocalScale(transform().localScale());
}

} // namespace Zuv
