// Marks a diamond slot of a ring: its local z Euler angle is the roll of its gap in the ring's frame.
#pragma once
#include "platform/core/Component.h"

namespace Snake {

class SDDiamondPickup final : public platform::Component {};

} // namespace Snake
