// Gives an image a nine-slice copy of its sprite with the given border, so it stretches cleanly.
// Not reached by the game's flow (see docs/unreached.md); it would serve stretchable panel art made from
// small sprites.
#pragma once
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace Zuv {

class UIScalable final : public platform::Component {
public:
    platform::Vector4 m_border{0}; // left, bottom, right, top, in sprite pixels

    void Start() override;
    bool started() const { return m_started; }

private:
    bool m_started = false;
};

} // namespace Zuv
