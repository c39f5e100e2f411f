// `Time()`: the current engine's clock (see Clock.h), read and set by the game as `Time().deltaTime`.
#pragma once
#include "platform/core/Engine.h"
