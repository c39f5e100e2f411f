// The frame a deferred result is stamped with when it is asked for: the current engine's frame count,
// or 0 outside any engine. A result is delivered on a later frame than its stamp.
#pragma once
#include "platform/core/Engine.h"

namespace platform {

inline int FrameStamp() {
    const Engine* engine = Engine::CurrentOrNull();
    return engine ? engine->frameCount() : 0;
}

} // namespace platform
