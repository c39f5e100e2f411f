// Keeps a list's frame as wide as its content minus one item plus an extra, never under a minimum.
// Not reached by the game's flow (see docs/unreached.md); it would serve horizontal lists whose frame
// grows with their items.
#pragma once
#include "platform/core/Object.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace Zuv {

class UIListAutoResize final : public platform::Component {
public:
    platform::Ref<platform::RectTransform> m_holderList;
    float m_fXMinSize = 450;
    float m_fItemSize = 0;
    float m_fExtra = 0;

    void Awake() override { m_rect = GetComponent<platform::RectTransform>(); }
    void Update() override;

private:
    platform::Ref<platform::RectTransform> m_rect;
};

} // namespace Zuv
