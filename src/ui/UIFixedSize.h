// Keeps an image's sprite aspect ratio inside the box it had at creation by scaling the element.
// Not reached by the game's flow (see docs/unreached.md); it would serve images that must keep their
// aspect ratio in stretched layouts.
#pragma once
#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/ui/Image.h"

namespace Zuv {

class UIFixedSize final : public platform::Component {
public:
    void Awake() override;
    void OnEnable() override { UpdateSize(); }
    void UpdateSize();

private:
    platform::Ref<platform::Image> m_image;
    platform::Ref<platform::RectTransform> m_transform;
    platform::Vector3 m_vOrgScale{1};
    platform::SpritePtr m_overrideSprite;
};

} // namespace Zuv
