// Installs the UI layer's engine systems (layout and drawing, then pointer events) on an engine.
#pragma once
#include "platform/core/Engine.h"

namespace platform {

class UI {
public:
    static void Install(Engine& engine);
};

} // namespace platform
