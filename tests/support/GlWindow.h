// A hidden GL window for the gpu tests: no vsync, no pacing, fixed 1/60 s frames.
#pragma once
#include <memory>
#include <string>

#include "platform/host/SdlHost.h"
#include "platform/render/Renderer.h"

namespace testsupport {

// Opens the window into `host` and adds a GL renderer to `engine`. Null, with the reason in `why` and `host`
// empty, when no GL 3.3 context can be made here (the caller skips).
platform::Renderer* OpenGlWindow(platform::Engine& engine, int width, int height,
                                 std::unique_ptr<platform::SdlHost>& host, std::string& why);

} // namespace testsupport
