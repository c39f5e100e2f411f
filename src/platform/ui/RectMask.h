// Clips the drawing and the touches of everything under it to its own rectangle (scroll viewports).
#pragma once
#include "platform/core/Component.h"

namespace platform {

class RectMask final : public Component {};

} // namespace platform
